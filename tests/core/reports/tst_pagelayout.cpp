// Guards the page-layout model and its text rendering: texts out of their
// column or justified wrongly, inner margins ignored, headings not split at
// their line break, the rule row not cut to its column, rows lost, repeated or
// printed below the bottom margin at a page break, headers missing on later
// pages, and a layout that cannot be stopped after the first page.
#include "core/reports/PageFile.h"
#include "core/reports/PageLayout.h"
#include "core/reports/TextRender.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv::report;

namespace {

// Rows of one column under a fixed header of `headerLines` lines.
struct ListReport : LayoutEvents {
    QStringList rows;
    int headerLines = 2;
    int next = 0;
    int headers = 0;
    ColumnSet cols{{2.0, Justify::Left, 0.0}};
    void reportBefore(PageBuilder& b) override
    {
        b.setColumnSet(1, cols, 0.0);
        b.selectFont(4);
    }
    void pageHeader(PageBuilder& b) override
    {
        ++headers;
        b.printCenter(QStringLiteral("Head %1").arg(b.pageNumber()));
        b.feedLines(headerLines);
    }
    bool hasRows() override { return !rows.isEmpty(); }
    void printRow(PageBuilder& b) override
    {
        b.printColumns({rows[next]});
        b.lineFeed();
    }
    bool rowAfter(PageBuilder&) override { return ++next < rows.size(); }
};

QStringList numbered(int n)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << QStringLiteral("row %1").arg(i);
    return r;
}

}  // namespace

class TestPageLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One column 2.0 inches wide at 1.0 inch, on a 4-inch page with no top margin.
    void columnText_data()
    {
        QTest::addColumn<int>("justify");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        auto at = [](int n, const char* t) { return QString(n, ' ') + QString::fromLatin1(t); };
        QTest::newRow("left") << int(Justify::Left) << 0.0 << "abc" << at(10, "abc");
        QTest::newRow("left inner margin") << int(Justify::Left) << 0.1 << "abc" << at(11, "abc");
        QTest::newRow("right") << int(Justify::Right) << 0.0 << "abc" << at(27, "abc");
        QTest::newRow("right inner margin") << int(Justify::Right) << 0.2 << "abc" << at(25, "abc");
        QTest::newRow("centre") << int(Justify::Center) << 0.0 << "abcd" << at(18, "abcd");
        QTest::newRow("left too long keeps its start") << int(Justify::Left) << 0.1 << "abcdefghijklmnopqrstuvwxyz"
                                                       << at(11, "abcdefghijklmnopqr");
        QTest::newRow("right too long keeps its end") << int(Justify::Right) << 0.1 << "12345678901234567890123"
                                                      << at(11, "678901234567890123");
        QTest::newRow("blank text prints nothing") << int(Justify::Right) << 0.0 << "" << "";
    }
    void columnText()
    {
        QFETCH(int, justify);
        QFETCH(double, margin);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        PageSetup setup{4.0, 4.0, 0.0, 0.0};
        // Take the page through a one-row report so the renderer sees what the builder made.
        struct One : LayoutEvents {
            QString text;
            int justify;
            double margin;
            void reportBefore(PageBuilder& b) override
            {
                b.setColumnSet(1, {{1.0, Justify::Left, 0.0}, {2.0, Justify(justify), margin}, {1.0, Justify::Left, 0.0}});
            }
            void printRow(PageBuilder& b) override { b.printColumns({QString(), text}); }
            bool rowAfter(PageBuilder&) override { return false; }
        } one;
        one.text = text;
        one.justify = justify;
        one.margin = margin;
        const auto pages = layoutAll(one, setup);
        QCOMPARE(pages.size(), size_t(1));
        const QStringList lines = textPageLines(pages[0], setup);
        QCOMPARE(lines.value(0), expected);
    }

    void tableIsCentredAndHeadingsSplit()
    {
        PageSetup setup{8.0, 2.0, 0.5, 0.0};
        struct Head : LayoutEvents {
            void reportBefore(PageBuilder& b) override
            {
                b.setColumnSet(1, {{2.0, Justify::Left, 0.05}, {1.0, Justify::Right, 0.05}});
                b.selectFont(1);
                b.setFontSlot(1, {QStringLiteral("Arial"), 16});
                b.setFontSlot(3, {QStringLiteral("Arial"), 9});
            }
            void pageHeader(PageBuilder& b) override
            {
                b.selectFont(1, true);
                b.printCenter(QStringLiteral("Title"));
                b.lineFeed();  // a 16-point line takes two lines of 1/6 inch
                b.selectFont(3, true);
                b.printHeadings({QStringLiteral("Security"), QStringLiteral("Total\nValue")});
                b.printRule();
                b.lineFeed();
            }
            bool hasRows() override { return false; }
            void printRow(PageBuilder&) override {}
            bool rowAfter(PageBuilder&) override { return false; }
        } head;
        const auto pages = layoutAll(head, setup);
        QCOMPARE(pages.size(), size_t(1));
        const QStringList lines = textPageLines(pages[0], setup);
        const QStringList expected{
            "", "", "",  // top margin 0.5 inch
            QString(37, ' ') + "Title",  // centred on 80 characters
            "",  // a 16-point line takes two lines of 1/6 inch
            QString(50, ' ') + "Total",  // the table of 3.0 inches starts at 2.5
            QString(26, ' ') + "Security" + QString(16, ' ') + "Value",
            QString(26, ' ') + QString(19, '=') + " " + QString(9, '='),
        };
        QCOMPARE(lines, expected);
        // The heading texts are bold, the rule is 40 "=" in each column.
        for (const TextItem& t : pages[0].texts) {
            if (t.line == 2 || t.line == 3)
                QVERIFY(t.bold);
            if (t.line == 4)
                QCOMPARE(t.text, QString(40, '='));
        }
    }

    // A page of 10 lines under a 2-line header holds 8 rows.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("one row") << 1 << QList<int>{1};
        QTest::newRow("exactly one page") << 8 << QList<int>{8};
        QTest::newRow("one more") << 9 << QList<int>{8, 1};
        QTest::newRow("three pages") << 20 << QList<int>{8, 8, 4};
        QTest::newRow("no rows: the header alone") << 0 << QList<int>{0};
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        ListReport r;
        r.rows = numbered(rows);
        const PageSetup setup{3.0, 12.0 / 6, 1.0 / 6, 1.0 / 6};
        QCOMPARE(setup.linesPerPage(), 10);
        const auto pages = layoutAll(r, setup);
        QCOMPARE(int(pages.size()), rowsPerPage.size());
        QCOMPARE(r.headers, rowsPerPage.size());
        QStringList seen;
        for (size_t i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages[i].number, int(i) + 1);
            const QStringList lines = textPageLines(pages[i], setup);
            QCOMPARE(lines.value(1).trimmed(), QStringLiteral("Head %1").arg(i + 1));
            // top margin, header, rows (trailing empty lines are dropped)
            QCOMPARE(lines.size(), rowsPerPage[int(i)] ? 3 + rowsPerPage[int(i)] : 2);
            QVERIFY(lines.size() <= 1 + setup.linesPerPage());
            for (const QString& l : lines.mid(3))
                seen << l.trimmed();
        }
        QCOMPARE(seen, r.rows);
        // The whole text: pages divided by a form feed line.
        QCOMPARE(pagesText(pages, setup).count(QStringLiteral("\n\f\n")), qsizetype(pages.size() - 1));
    }

    void rowTallerThanAPageStillPrints()
    {
        ListReport r;
        r.rows = numbered(3);
        r.headerLines = 20;  // the header alone overfills the page
        const auto pages = layoutAll(r, PageSetup{3.0, 2.0, 0.0, 0.0});
        QCOMPARE(pages.size(), size_t(3));
    }

    void sinkStopsTheLayout()
    {
        ListReport r;
        r.rows = numbered(100);
        int got = 0;
        const bool done = layoutReport(r, PageSetup{3.0, 2.0, 0.0, 0.0}, [&](const Page&) { return ++got < 1; });
        QVERIFY(!done);
        QCOMPARE(got, 1);
        QVERIFY(r.next < 20);  // later rows were never laid out
    }

    void writesTextToADevice()
    {
        ListReport r;
        r.rows = numbered(12);
        const PageSetup setup{3.0, 12.0 / 6, 1.0 / 6, 1.0 / 6};
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(writeReportText(r, setup, buf).ok());
        ListReport again;
        again.rows = r.rows;
        QCOMPARE(QString::fromUtf8(buf.data()), pagesText(layoutAll(again, setup), setup));
    }

    // The report file gives back the very pages; a cut or foreign file is refused.
    // The "Save as text file" name test: a new name is usable and leaves no file
    // behind, an existing file is usable and keeps its bytes, a folder or a name
    // in a missing folder is refused.
    void textFileNameTest()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fresh = dir.filePath(QStringLiteral("new.TXT"));
        QCOMPARE(checkTextFile(fresh), TextFileCheck::New);
        QVERIFY(!QFile::exists(fresh));

        const QString kept = dir.filePath(QStringLiteral("kept.txt"));
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's data\n");
        }
        QCOMPARE(checkTextFile(kept), TextFileCheck::Existing);
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the user's data\n"));

        QCOMPARE(checkTextFile(dir.path()), TextFileCheck::Invalid);
        QCOMPARE(checkTextFile(dir.filePath(QStringLiteral("missing/x.TXT"))), TextFileCheck::Invalid);
    }

    void reportFileRoundTrip()
    {
        ListReport r;
        r.rows = numbered(30);
        const PageSetup setup{3.0, 2.0, 0.25, 0.0};
        auto pages = layoutAll(r, setup);
        pages[1].pictures.push_back({2, 0.5, 1.0, 0.5, QByteArray("\x89PNG", 4)});
        QTemporaryDir dir;
        const QString path = reportTempPath(dir.path(), "PfSummaryRpt.TMP");
        QVERIFY(savePages(path, setup, pages).ok());
        const auto back = loadPages(path);
        QVERIFY(back.ok());
        QCOMPARE(back->setup.topMargin, 0.25);
        QCOMPARE(back->pages.size(), pages.size());
        QCOMPARE(pagesText(back->pages, setup), pagesText(pages, setup));
        QCOMPARE(back->pages[1].pictures.size(), size_t(1));
        QCOMPARE(back->pages[1].pictures[0].image, QByteArray("\x89PNG", 4));
        QCOMPARE(back->pages[0].texts[0].font.pointSize, pages[0].texts[0].font.pointSize);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 3);
        f.close();
        QVERIFY(!loadPages(path).ok());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("plain text");
        f.close();
        QVERIFY(!loadPages(path).ok());
        deleteReportFile(path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!loadPages(path).ok());
    }
};

QTEST_APPLESS_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
