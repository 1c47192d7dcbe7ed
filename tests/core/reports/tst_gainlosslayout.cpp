// Guards the printed gain/loss layout: rows lost, repeated or run into the
// footer at a page break; a footer (band, totals, page number) missing from a
// page of rows or printed on a page of the lists; lists that run off the page
// or lose their "(continued)" title; "Print summary values only" still
// printing headings, rows or page numbers; a hidden fee still printed or the
// table not narrower by it; share counts shown for several securities; and a
// footer IRR other than the one the window shows.
#include "core/base/Format.h"
#include "core/reports/GainLossLayout.h"
#include "core/reports/TextRender.h"

#include <QtTest>

using namespace orv;
using namespace orv::report;

namespace {

const Day kBegin = 45291;  // 31 December 2023
const Day kEnd = 45657;    // 31 December 2024

QStringList names(const QString& stem, int n)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << stem + QString::number(i);
    return r;
}

// A report of `txs` transactions over `issues` securities.
GainLossReport makeReport(GainLossMode mode, int txs, int issues)
{
    GainLossReport r;
    r.begin = kBegin;
    r.end = kEnd;
    r.issueSummaries = mode == GainLossMode::IssueSummaries;
    r.severalPortfolios = mode == GainLossMode::MultiplePortfolios;
    for (int i = 0; i < issues; ++i) {
        GainLossIssue e;
        e.MLID = i + 1;
        e.name = QStringLiteral("Fund %1").arg(i + 1);
        e.valueBegin = 1000 + i;
        e.valueEnd = 1100 + i;
        e.netAdditions = 10;
        e.irr = i % 2 ? kIrrFailed : 8.5f;
        r.issues.push_back(e);
    }
    for (int i = 0; i < txs; ++i) {
        GainLossTx t;
        t.PfID = 1 + i % 3;
        t.MLID = 1;
        t.portfolioName = QStringLiteral("PF%1").arg(t.PfID);
        t.securityName = QStringLiteral("T%1").arg(i + 1);
        t.date = kBegin + 1 + i;
        t.shares = 1;
        t.amount = 10;
        t.fee1 = 1.25;
        t.fee2 = 2.5;
        t.type = QStringLiteral("Usual");
        r.transactions.push_back(t);
    }
    r.totals.sharesBegin = 12.5;
    r.totals.sharesEnd = 20;
    r.totals.valueBegin = 1000;
    r.totals.valueEnd = 1250.5;
    r.totals.netAdditions = 100;
    r.totals.fee1 = 11.11;
    r.totals.fee2 = 22.22;
    r.totals.commission = 3.33;
    r.totals.income = 4.44;
    r.totals.capGain = 5.55;
    r.totals.irr = 12.34f;
    return r;
}

std::vector<Page> pagesOf(const GainLossReport& r, const GainLossLayoutOptions& o)
{
    GainLossLayout l(r, o);
    return layoutAll(l, GainLossLayout::pageSetup(r));
}

bool has(const Page& p, const QString& text)
{
    return std::any_of(p.texts.begin(), p.texts.end(), [&](const TextItem& t) { return t.text == text; });
}

// The first text `text` on or below `fromLine`.
const TextItem* find(const Page& p, const QString& text, int fromLine = 0)
{
    for (const TextItem& t : p.texts)
        if (t.text == text && t.line >= fromLine)
            return &t;
    return nullptr;
}

int lastLine(const Page& p)
{
    int m = -1;
    for (const TextItem& t : p.texts)
        m = std::max(m, t.line);
    return m;
}

// The texts of the page that start with `prefix`, in page order.
QStringList starting(const Page& p, const QString& prefix)
{
    std::vector<TextItem> items = p.texts;
    std::stable_sort(items.begin(), items.end(),
                     [](const TextItem& a, const TextItem& b) { return a.line != b.line ? a.line < b.line : a.x < b.x; });
    QStringList r;
    for (const TextItem& t : items)
        if (t.text.startsWith(prefix))
            r << t.text;
    return r;
}

}  // namespace

class TestGainLossLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        setSharedFormats(buildSharedFormats(us), us);
    }

    // Every row once, in order; a header and a footer with its page number on
    // every page of rows; the rows stay above the footer.
    void rowsBreakAboveTheFooter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("transactions, one page") << int(GainLossMode::Transactions) << 20 << 1;
        QTest::newRow("transactions, a row more") << int(GainLossMode::Transactions) << 21 << 2;
        QTest::newRow("several portfolios, three pages") << int(GainLossMode::MultiplePortfolios) << 45 << 3;
        QTest::newRow("issue summaries") << int(GainLossMode::IssueSummaries) << 25 << 3;  // portrait: 12 a page
        QTest::newRow("no transactions in the period") << int(GainLossMode::Transactions) << 0 << 1;
    }
    void rowsBreakAboveTheFooter()
    {
        QFETCH(int, mode);
        QFETCH(int, rows);
        QFETCH(int, pages);
        const auto m = GainLossMode(mode);
        const bool summaries = m == GainLossMode::IssueSummaries;
        const GainLossReport r = makeReport(m, summaries ? 0 : rows, summaries ? rows : 1);
        GainLossLayoutOptions o;
        o.names.portfolioTitle = QStringLiteral("Smith & Jones");
        const std::vector<Page> all = pagesOf(r, o);
        const PageSetup setup = GainLossLayout::pageSetup(r);
        QCOMPARE(setup.pageWidth > setup.pageHeight, !summaries);

        QStringList seen;
        int rowPages = 0;
        for (const Page& p : all) {
            if (!has(p, QStringLiteral("Portfolio Gain/Loss")))
                continue;  // a page of the lists
            ++rowPages;
            QVERIFY(has(p, summaries ? QStringLiteral("Net Additions") : QStringLiteral("B/S")));
            QVERIFY(has(p, m == GainLossMode::MultiplePortfolios ? QStringLiteral("Multiple Portfolios")
                                                                 : QStringLiteral("Smith & Jones")));
            QVERIFY(has(p, fmtDate(kBegin) + QStringLiteral("  to  ") + fmtDate(kEnd)));
            QVERIFY2(has(p, QStringLiteral("Page %1").arg(p.number)), qPrintable(QString::number(p.number)));
            QCOMPARE(int(p.pictures.size()), 1);  // the band
            const int footerTop = p.pictures.front().line;
            QCOMPARE(footerTop, setup.linesPerPage());
            for (const TextItem& t : p.texts)
                if (t.text.startsWith(summaries ? QStringLiteral("Fund ") : QStringLiteral("T")) && t.text != "Type")
                    QVERIFY2(t.line < footerTop, qPrintable(t.text));
            seen << starting(p, summaries ? QStringLiteral("Fund ") : QStringLiteral("T"))
                        .filter(QRegularExpression(QStringLiteral("^(T|Fund )\\d+$")));
        }
        QCOMPARE(rowPages, pages);
        QCOMPARE(seen, names(summaries ? QStringLiteral("Fund ") : QStringLiteral("T"), rows));
    }

    // The footer's blocks: fees by their flags, share counts only for one
    // security, the IRR the window shows, "N/A" for a failed one.
    void footerBlocks_data()
    {
        QTest::addColumn<bool>("hideFee1");
        QTest::addColumn<bool>("hideFee2");
        QTest::addColumn<int>("issues");
        QTest::addColumn<float>("irr");
        QTest::addColumn<QString>("irrShown");
        QTest::newRow("both fees, one security") << false << false << 1 << 12.34f << "12.3%";
        QTest::newRow("fee 1 hidden, two securities") << true << false << 2 << 12.34f << "12.3%";
        QTest::newRow("both hidden, another IRR") << true << true << 1 << -3.0f << "-3.0%";
        QTest::newRow("failed IRR") << false << true << 3 << kIrrFailed << "N/A";
    }
    void footerBlocks()
    {
        QFETCH(bool, hideFee1);
        QFETCH(bool, hideFee2);
        QFETCH(int, issues);
        QFETCH(float, irr);
        QFETCH(QString, irrShown);
        const GainLossReport r = makeReport(GainLossMode::Transactions, 3, issues);
        GainLossLayoutOptions o;
        o.fee1Heading = QStringLiteral("Load");
        o.fee2Heading = QStringLiteral("Wire");
        o.hideFee1 = hideFee1;
        o.hideFee2 = hideFee2;
        o.irr = irr;
        const std::vector<Page> all = pagesOf(r, o);
        const Page& p = all.front();
        const int top = p.pictures.front().line + 1;

        // Headings and footer lines of the fees.
        QCOMPARE(has(p, QStringLiteral("Load")), !hideFee1);
        QCOMPARE(has(p, QStringLiteral("Wire")), !hideFee2);
        QCOMPARE(has(p, QStringLiteral("$11.11")), !hideFee1);
        QCOMPARE(has(p, QStringLiteral("$22.22")), !hideFee2);
        QCOMPARE(has(p, QStringLiteral("$1.25")), !hideFee1);  // the rows' fee cells
        // The left block: fee lines first, then commission, income and capital gains.
        const int fees = (hideFee1 ? 0 : 1) + (hideFee2 ? 0 : 1);
        QCOMPARE(find(p, QStringLiteral("Commission"), top + std::max(fees, 1))->line, top + std::max(fees, 1));
        QCOMPARE(find(p, QStringLiteral("CapGain"), top)->line, top + std::max(fees, 1) + 2);
        // The right block: dates, shares with one security, values, net additions, IRR.
        const TextItem* dates = find(p, fmtDate(kEnd), top);
        QVERIFY(dates && dates->line == top && dates->bold);
        QCOMPARE(find(p, QStringLiteral("Shares"), top) != nullptr, issues == 1);
        QCOMPARE(has(p, fmtPrice4(12.5)), issues == 1);
        const int valueLine = top + (issues == 1 ? 2 : 1);
        QCOMPARE(find(p, QStringLiteral("$1,250.50"), top)->line, valueLine);
        QCOMPARE(find(p, QStringLiteral("$150.50"), top)->line, valueLine + 1);  // gain/loss
        QCOMPARE(find(p, irrShown, top)->line, valueLine + 2);
        // The page number one line below the taller block, at the right margin.
        const TextItem* page = find(p, QStringLiteral("Page 1"), top);
        QCOMPARE(page->line, top + std::max(std::max(fees, 1) + 3, (issues == 1 ? 5 : 4)) + 1);
        GainLossLayout l(r, o);
        QCOMPARE(l.tableWidth(), 8.6 + (hideFee1 ? 0 : 0.5) + (hideFee2 ? 0 : 0.5));
        const double left = (11.0 - l.tableWidth()) / 2;
        QCOMPARE(page->x + page->width + 0.02, left + l.tableWidth());
        QCOMPARE(p.pictures.front().x, left);
        QCOMPARE(p.pictures.front().width, l.tableWidth());
    }

    // Lists after the rows: ten or nine names a line at one-inch steps, pages
    // continued under "(continued)" with no header or footer, nothing below
    // half an inch above the paper's edge, nothing over the footer.
    void listsContinue_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("portfolios");
        QTest::addColumn<int>("securities");
        QTest::newRow("transactions, 200 securities") << int(GainLossMode::Transactions) << 3 << 0 << 200;
        QTest::newRow("a full page of rows first") << int(GainLossMode::Transactions) << 19 << 0 << 100;
        QTest::newRow("several portfolios") << int(GainLossMode::MultiplePortfolios) << 5 << 150 << 120;
        QTest::newRow("summary values only") << int(GainLossMode::MultiplePortfolios) << 30 << 2 << 300;
    }
    void listsContinue()
    {
        QFETCH(int, mode);
        QFETCH(int, rows);
        QFETCH(int, portfolios);
        QFETCH(int, securities);
        const auto m = GainLossMode(mode);
        const bool several = m == GainLossMode::MultiplePortfolios;
        const GainLossReport r = makeReport(m, rows, 2);
        GainLossLayoutOptions o;
        o.summaryOnly = QByteArray(QTest::currentDataTag()) == "summary values only";
        o.names.portfolios = names(QStringLiteral("P"), portfolios);
        o.names.securities = names(QStringLiteral("S"), securities);
        const std::vector<Page> all = pagesOf(r, o);
        const PageSetup setup = GainLossLayout::pageSetup(r);
        const int limit = int((setup.pageHeight - 0.5 - setup.topMargin) * 6);
        GainLossLayout l(r, o);
        const double left = (setup.pageWidth - l.tableWidth()) / 2;

        QStringList pfs, secs;
        bool listing = false;
        for (const Page& p : all) {
            const bool rowsPage = has(p, QStringLiteral("Portfolio Gain/Loss"));
            if (!rowsPage) {
                listing = true;
                QVERIFY(p.pictures.empty());
                QVERIFY(starting(p, QStringLiteral("Page ")).isEmpty());
                QVERIFY(lastLine(p) < limit);
                const TextItem& first = *std::min_element(p.texts.begin(), p.texts.end(),
                    [](const TextItem& a, const TextItem& b) { return a.line < b.line; });
                QVERIFY2(first.text.startsWith(QStringLiteral("Selected ")), qPrintable(first.text));
                if (first.text.startsWith(QStringLiteral("Selected Portfolios")))
                    QCOMPARE(first.text, QStringLiteral("Selected Portfolios (continued)"));
            } else {
                QCOMPARE(listing, false);
                QCOMPARE(has(p, QStringLiteral("Page %1").arg(p.number)), !o.summaryOnly);
                QCOMPARE(has(p, QStringLiteral("B/S")), !o.summaryOnly);
                const int footerTop = p.pictures.front().line;
                for (const TextItem& t : p.texts)
                    if (QRegularExpression(QStringLiteral("^(S|P|T)\\d+$|^Selected")).match(t.text).hasMatch())
                        QVERIFY2(t.line < footerTop, qPrintable(t.text));
            }
            for (const TextItem& t : p.texts) {
                if (QRegularExpression(QStringLiteral("^[SP]\\d+$")).match(t.text).hasMatch()) {
                    const int perLine = several ? 10 : 9;
                    const int n = t.text.mid(1).toInt() - 1;
                    QCOMPARE(t.x, left + n % perLine);
                    (t.text.startsWith(QLatin1Char('P')) ? pfs : secs) << t.text;
                }
                if (QRegularExpression(QStringLiteral("^T\\d+$")).match(t.text).hasMatch())
                    QVERIFY(!o.summaryOnly);
            }
        }
        std::sort(pfs.begin(), pfs.end(), [](const QString& a, const QString& b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
        std::sort(secs.begin(), secs.end(), [](const QString& a, const QString& b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
        QCOMPARE(pfs, several ? names(QStringLiteral("P"), portfolios) : QStringList());
        QCOMPARE(secs, names(QStringLiteral("S"), securities));
        QVERIFY(listing || securities < 100);
        if (securities >= 200) {
            const QString text = pagesText(all, setup);
            QVERIFY(text.contains(QStringLiteral("Selected Securities (continued)")));
        }
    }

    // The summary mode: three heading lines, two lines a security with "N/A"
    // for a failed IRR, and no lists.
    void issueSummaryRows()
    {
        const GainLossReport r = makeReport(GainLossMode::IssueSummaries, 0, 2);
        GainLossLayoutOptions o;
        o.names.securities = {QStringLiteral("S1"), QStringLiteral("S2")};
        const std::vector<Page> all = pagesOf(r, o);
        QCOMPARE(int(all.size()), 1);
        const Page& p = all.front();
        const TextItem* security = find(p, QStringLiteral("Security"));
        QCOMPARE(find(p, fmtDate(kBegin), security->line)->line, security->line);
        QCOMPARE(find(p, QStringLiteral("Value"))->line, security->line + 1);
        QCOMPARE(find(p, QStringLiteral("Net Additions"))->line, security->line + 2);
        const TextItem* fund1 = find(p, QStringLiteral("Fund 1"));
        QCOMPARE(fund1->line, security->line + 4);
        QCOMPARE(find(p, QStringLiteral("8.5%"))->line, fund1->line);
        QCOMPARE(find(p, QStringLiteral("$90.00"))->line, fund1->line + 1);  // gain/loss of fund 1
        QCOMPARE(find(p, QStringLiteral("Fund 2"))->line, fund1->line + 3);
        QCOMPARE(find(p, QStringLiteral("N/A"))->line, fund1->line + 3);
        QVERIFY(starting(p, QStringLiteral("Selected")).isEmpty());
        GainLossLayout l(r, o);
        QCOMPARE(l.tableWidth(), 6.0);
    }

    // The text file holds the same pages: the footer's figures and the page number.
    void textFileHoldsTheFooter()
    {
        const GainLossReport r = makeReport(GainLossMode::Transactions, 2, 1);
        GainLossLayoutOptions o;
        o.names.securities = {QStringLiteral("S1")};
        const auto events = layoutGainLoss(r, o);
        const PageSetup setup = GainLossLayout::pageSetup(r);
        const QStringList lines = pagesText(layoutAll(*events, setup), setup).split(QLatin1Char('\n'));
        const int top = int(setup.topMargin * 6);
        QCOMPARE(lines.value(top).trimmed(), QStringLiteral("Portfolio Gain/Loss"));
        const qsizetype page = lines.indexOf(QRegularExpression(QStringLiteral("^\\s+Page 1$")));
        QCOMPARE(page, top + setup.linesPerPage() + 7);
        QVERIFY(lines.value(page - 2).contains(QStringLiteral("IRR")));
        QVERIFY(lines.value(page - 2).contains(QStringLiteral("$5.55")));  // capital gains, same line
        QVERIFY(lines.value(top + setup.linesPerPage() + 1).contains(fmtDate(kBegin)));
    }
};

QTEST_APPLESS_MAIN(TestGainLossLayout)
#include "tst_gainlosslayout.moc"
