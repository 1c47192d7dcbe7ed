// Guards the painted pages against the text file: a PDF whose pages break at
// other rows than the text file, whose texts stand on other lines or in another
// order, that loses a line, or a write that leaves a broken file behind. The
// PDF is read back with pdftotext (poppler-utils): its page count and the words
// of each line of each page must be those of the text file.
#include "core/base/Format.h"
#include "core/reports/PortfolioSummary.h"
#include "core/reports/TextRender.h"
#include "print/PagePainter.h"

#include <QtTest>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

using namespace orv;
using namespace orv::report;

namespace {

// The words of each line of each page: page -> line -> words. Runs of "=" (the
// rule row, cut to its columns on paper by clipping, which leaves the clipped
// characters in the PDF) count as one word "=".
using PageWords = std::vector<std::map<int, QStringList>>;

QStringList normalised(QStringList words)
{
    QStringList out;
    for (QString& w : words) {
        if (!w.isEmpty() && w.count(QLatin1Char('=')) == w.size())
            w = QStringLiteral("=");
        if (w == QLatin1String("=") && !out.isEmpty() && out.last() == w)
            continue;
        out << w;
    }
    return out;
}

PageWords textWords(const QString& text)
{
    PageWords pages;
    for (const QString& page : text.split(QStringLiteral("\f\n"))) {
        std::map<int, QStringList> lines;
        const QStringList rows = page.split(QLatin1Char('\n'));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList w = normalised(rows[r].split(QLatin1Char(' '), Qt::SkipEmptyParts));
            if (!w.isEmpty())
                lines[r] = w;
        }
        pages.push_back(lines);
    }
    return pages;
}

// Lines of 1/6 inch from the top of the paper, as the text file counts them.
PageWords pdfWords(const QString& pdf, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    PageWords pages;
    std::vector<std::map<int, std::vector<std::pair<double, QString>>>> raw;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            raw.emplace_back();
            continue;
        }
        QString w = m.captured(3);
        w.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        const int line = qRound(m.captured(2).toDouble() / 12.0);  // 12 points a line
        raw.back()[line].emplace_back(m.captured(1).toDouble(), w);
    }
    for (auto& page : raw) {
        std::map<int, QStringList> lines;
        for (auto& [line, words] : page) {
            std::stable_sort(words.begin(), words.end(), [](auto& a, auto& b) { return a.first < b.first; });
            QStringList l;
            for (auto& w : words)
                l << w.second;
            lines[line] = normalised(l);
        }
        pages.push_back(lines);
    }
    return pages;
}

SummaryGroup group(const QString& title, int rows, double price)
{
    SummaryGroup g;
    g.title = title;
    g.taxID = QStringLiteral("123-45-6789");
    for (int i = 0; i < rows; ++i) {
        SummaryRow r;
        r.MLID = i + 1;
        r.name = QStringLiteral("Fund %1  (F%1)").arg(i + 1, 3, 10, QLatin1Char('0'));
        r.accountNumber = QStringLiteral("AC-%1").arg(i);
        r.phone = QStringLiteral("800-555-%1").arg(1000 + i);
        r.price = price + i;
        r.shares = 10.5 * (i + 1);
        r.priceDate = 45299 + i;
        r.value = summaryRowValue(r.price, r.shares);
        g.summary.total += r.value;
        g.summary.rows.push_back(r);
    }
    return g;
}

}  // namespace

class TestPagePainter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing (scripts/setup installs poppler-utils)");
    }

    void pdfAgreesWithText_data()
    {
        QTest::addColumn<QList<int>>("portfolios");  // rows of each portfolio
        QTest::newRow("one row") << QList<int>{1};
        QTest::newRow("page break inside the rows") << QList<int>{70};
        QTest::newRow("three portfolios, each on new pages") << QList<int>{3, 45, 0};
    }
    void pdfAgreesWithText()
    {
        QFETCH(QList<int>, portfolios);
        std::vector<SummaryGroup> groups;
        for (int i = 0; i < portfolios.size(); ++i)
            groups.push_back(group(QStringLiteral("Portfolio %1 & Co").arg(i + 1), portfolios[i], 10.25 * (i + 1)));
        const auto makeLayout = [&] {
            auto next = [&, at = size_t(1)]() mutable -> std::optional<SummaryGroup> {
                if (at >= groups.size())
                    return std::nullopt;
                return groups[at++];
            };
            return PortfolioSummaryLayout(groups.front(), next);
        };
        const PageSetup setup = PortfolioSummaryLayout::pageSetup();
        auto forText = makeLayout();
        const std::vector<Page> pages = layoutAll(forText, setup);
        const QString text = pagesText(pages, setup);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
        auto forPdf = makeLayout();
        const Status st = print::writeReportPdf(forPdf, setup, pdf, QStringLiteral("ORV Portfolio Summary Report"));
        QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));

        QString error;
        const PageWords painted = pdfWords(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const PageWords expected = textWords(text);
        QCOMPARE(int(painted.size()), int(pages.size()));
        QCOMPARE(int(painted.size()), int(expected.size()));
        for (size_t p = 0; p < expected.size(); ++p) {
            for (const auto& [line, words] : expected[p]) {
                const auto it = painted[p].find(line);
                QVERIFY2(it != painted[p].end(), qPrintable(QStringLiteral("page %1 line %2 missing: %3")
                                                                 .arg(p + 1).arg(line).arg(words.join(' '))));
                // A text wider than its box on the character grid is cut there
                // ("Portfolio %" in 0.8 inch keeps "tfolio %"); on paper it fits.
                QCOMPARE(it->second.size(), words.size());
                for (int w = 0; w < words.size(); ++w)
                    QVERIFY2(it->second[w].contains(words[w]),
                             qPrintable(QStringLiteral("page %1 line %2: %3 / %4")
                                            .arg(p + 1).arg(line).arg(it->second.join(' '), words.join(' '))));
            }
            QCOMPARE(painted[p].size(), expected[p].size());
        }
    }

    // The pages from the report file print the same PDF as a fresh layout.
    void pagesAndLayoutGiveOnePdf()
    {
        auto l1 = PortfolioSummaryLayout(group(QStringLiteral("A"), 12, 3));
        auto l2 = PortfolioSummaryLayout(group(QStringLiteral("A"), 12, 3));
        const PageSetup setup = PortfolioSummaryLayout::pageSetup();
        QTemporaryDir dir;
        QVERIFY(print::writeReportPdf(l1, setup, dir.filePath("a.pdf"), "t").ok());
        QVERIFY(print::writePagesPdf(layoutAll(l2, setup), setup, dir.filePath("b.pdf"), "t").ok());
        QString e1, e2;
        const PageWords a = pdfWords(dir.filePath("a.pdf"), &e1), b = pdfWords(dir.filePath("b.pdf"), &e2);
        QVERIFY(e1.isEmpty() && e2.isEmpty());
        QVERIFY(a == b);
    }

    // A PDF that cannot be written is refused and leaves nothing behind.
    void unwritablePdfIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/a.pdf");
        QTest::newRow("a folder of that name") << QStringLiteral("folder");
    }
    void unwritablePdfIsRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        auto l = PortfolioSummaryLayout(group(QStringLiteral("A"), 2, 3));
        const Status st = print::writeReportPdf(l, PortfolioSummaryLayout::pageSetup(), dir.filePath(name), "t");
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains(dir.filePath(name)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"folder"});
        QVERIFY(QDir(dir.filePath("folder")).isEmpty());
    }
};

QTEST_MAIN(TestPagePainter)
#include "tst_pagepainter.moc"
