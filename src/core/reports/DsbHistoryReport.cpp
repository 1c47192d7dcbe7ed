/*
 * Builds the distribution history of one Master List entry and its two sets of texts: cells for
 * the window and printCells for the printout. computeDsbHistory checks that the entry exists,
 * takes its title and collects every distribution through forEachDistribution. DsbHistoryLayout
 * hands the title, the two-line headings and printCells to EntryRowsLayout, which pages the rows.
 */
#include "core/reports/DsbHistoryReport.h"

#include "core/base/Format.h"
#include "core/store/DataModule.h"

namespace orv {

QStringList DsbHistoryReport::headings()
{
    return {QStringLiteral("Ex-Date"), QStringLiteral("Rec Date"), QStringLiteral("Pay Date"),
            QStringLiteral("Total"),   QStringLiteral("Income"),   QStringLiteral("Cap Gain"),
            QStringLiteral("Reinvest Price"), QStringLiteral("Split Factor")};
}

QStringList DsbHistoryReport::printHeadings()
{
    QStringList h = headings();
    // Indexes 5 to 7 are Cap Gain, Reinvest Price and Split Factor; the columns must keep the
    // order of headings for these replacements to stay right.
    h[5] = QStringLiteral("Cap\nGain");
    h[6] = QStringLiteral("Reinvest\nPrice");
    h[7] = QStringLiteral("Split\nFactor");
    return h;
}

QStringList DsbHistoryReport::cells(int row) const
{
    const DistributionRec& d = rows[size_t(row)];
    // Reinvest Price is the one amount that uses fmtPrice here, so its grid format matches the
    // printed one.
    return {fmtDate(d.ExDate),     fmtDate(d.RecDate),    fmtDate(d.PayDate),        fmtPrice5(d.Total),
            fmtPrice5(d.Income),   fmtPrice5(d.CapGain),  fmtPrice(d.ReinvestPri),   fmtPrice5(d.SplitFactor)};
}

QStringList DsbHistoryReport::printCells(int row) const
{
    const DistributionRec& d = rows[size_t(row)];
    return {fmtDate(d.ExDate),   fmtDate(d.RecDate),   fmtDate(d.PayDate),       fmtPrice(d.Total),
            fmtPrice(d.Income),  fmtPrice(d.CapGain),  fmtPrice(d.ReinvestPri),  fmtPrice(d.SplitFactor)};
}

QString DsbHistoryReport::countLine() const
{
    return QStringLiteral("Number of Distributions: ") + QString::number(rows.size());
}

std::optional<Message> DsbHistoryReport::emptyMessage() const
{
    if (!rows.empty())
        return std::nullopt;
    return Message{MsgType::Custom, QStringLiteral("No distributions entered!"), Btn::OK, true};
}

Result<DsbHistoryReport> computeDsbHistory(ORVDataModule& dm, int mlID)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    const auto entry = store::masterListEntry(dm, mlID);
    // Unlike the cross reference, a missing entry is an error, because the report cannot be titled
    // without it.
    if (!entry)
        return Message::error(QStringLiteral("The Master List entry no longer exists."));
    DsbHistoryReport r;
    r.MLID = mlID;
    r.title = entryTitle(*entry);
    // If the read fails, the rows collected so far are dropped and the store's message is
    // returned.
    const Status read =
        store::forEachDistribution(dm, mlID, false, [&](const DistributionRec& d) { r.rows.push_back(d); });
    if (!read)
        return read.message();
    return r;
}

// ---- Printed layout ---------------------------------------------------------

report::PageSetup DsbHistoryLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 0.5, 0.5}; }

// Date columns of 1.2 inch keep a long date ("27 Nov 2026") whole in the text
// file (10 characters an inch).
DsbHistoryLayout::DsbHistoryLayout(const DsbHistoryReport& report)
    : EntryRowsLayout({QStringLiteral("Distribution History"),
                       {{{QStringLiteral("Arial"), 16},
                         {QStringLiteral("Arial"), 14},
                         {QStringLiteral("Arial"), 10},
                         {QStringLiteral("Times New Roman"), 9}}},
                       3,
                       4,
                       {1.2, 1.2, 1.2, 0.8, 0.8, 0.8, 0.9, 0.9}},
                      report.title, DsbHistoryReport::printHeadings(), int(report.rows.size()),
                      [&report](int row) { return report.printCells(row); })
{
}

}  // namespace orv
