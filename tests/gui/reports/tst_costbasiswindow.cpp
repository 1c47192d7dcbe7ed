// Guards the Cost Basis window: a grid other than the core's rows, a model that
// breaks the item-model rules, Type colours on the wrong rows, a report without
// transactions that stays open or says nothing, an export that writes under
// another name, replaces a file without asking or writes after a cancel,
// several portfolios not each on their own page (or the active portfolio lost
// afterwards), and a portfolio change that keeps the old rows.
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"

#include "core/config/AppState.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/PageFile.h"
#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"
#include "gui/reports/CostBasis.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/PrintPreview.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;

namespace {

const Day kMonday = 45355;  // 4 March 2024

class CostBasisFixture : public SessionFixture {
public:
    int fund = 0;
    CostBasisFixture()
    {
        if (!ok() || !openData())
            qFatal("no session");
        ORVDataModule& d = dm();
        for (const QString& name : {QStringLiteral("CB1"), QStringLiteral("CB2"), QStringLiteral("CB3")}) {
            PortfolioRec p;
            p.ShortName = name;
            p.LongName = name == "CB1" ? QStringLiteral("Smith & Jones") : name + QStringLiteral(" Long");
            if (!store::insertRow(d, store::TableId::Portfolio, store::toFields(p)))
                qFatal("no portfolio");
        }
        MasterListRec e = orvtest::mlEntry(QStringLiteral("CB FUND"), 900, 5);
        e.LongName = QStringLiteral("Cost & Basis Fund");
        fund = int(*insertEntryRow(d, e));
        for (int i = 0; i < 5; ++i) {
            PriceRec p;
            p.MLID = fund;
            p.Date = kMonday + i;
            p.Price = 10.0 + i;
            p.AdjPrice = *p.Price;
            if (!seedPriceRow(d, p))
                qFatal("no price");
        }
        add("CB1", 0, "Buy", "", 100, 1000);
        add("CB1", 1, "Buy", "", 100, 1200);
        add("CB1", 2, "Sell", "", 50, 700);
        add("CB1", 3, "Sell", "Income", 0, 25);
        add("CB2", 1, "Buy", "", 10, 100);
        activate(QStringLiteral("CB1"));
    }
    void add(const QString& pf, int day, const QString& side, const QString& type, double shares, double amount)
    {
        TransactionRec t;
        t.PfID = portfolioByShortName(dm(), pf)->PfID;
        t.MLID = fund;
        t.Date = kMonday + day;
        t.BuySell = side;
        t.Type = type.isEmpty() ? QStringLiteral("Usual") : type;
        t.Shares = shares;
        t.Amount = amount;
        if (!store::insertRow(dm(), store::TableId::Transactions, store::toFields(t)))
            qFatal("no transaction");
    }
    void activate(const QString& name) { SelectActivePortfolio(dm(), appState(), name); }
    CostBasis expected(const QString& pf) { return *computeCostBasis(dm(), *portfolioByShortName(dm(), pf), fund); }
    QString tempFile() const
    {
        return report::reportTempPath(appState().TempPath, QString::fromLatin1(CostBasisLayout::tempFileName));
    }
};

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

class TestCostBasisWindow : public QObject {
    Q_OBJECT
private slots:
    // QAbstractItemModelTester watches the model for the whole test and fails it through QtTest on
    // any breach of the item-model rules.
    void gridShowsTheCoreRowsAndColours()
    {
        CostBasisFixture f;
        RecordingMessageSink sink;
        // The window is built for the fixture's fund while CB1 is the active portfolio, so its
        // grid holds CB1's rows.
        TfrmCostBasis w(f.fund);
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The core's own computation is the yardstick, so the grid is compared cell by cell with
        // the core's figures rather than with hard-coded text.
        const CostBasis want = f.expected("CB1");
        // Four rows, one for each of CB1's four transactions; CB2's buy does not appear.
        QCOMPARE(w.model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < CostBasis::columnCount; ++c) {
                QCOMPARE(w.model()->index(r, c).data().toString(), want.cells(r)[c]);
                // Every cell, text or number, is right-aligned and vertically centred.
                QCOMPARE(w.model()->index(r, c).data(Qt::TextAlignmentRole).toInt(),
                         int(Qt::AlignRight | Qt::AlignVCenter));
            }
        QCOMPARE(w.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("# of Shares"));
        QCOMPARE(w.model()->index(2, 9).data().toString(), QStringLiteral("$150.00"));

        // Type colours: none for a buy, white on red for a sale, red for cash received.
        const auto fg = [&](int row) { return w.model()->index(row, 1).data(Qt::ForegroundRole); };
        const auto bg = [&](int row) { return w.model()->index(row, 1).data(Qt::BackgroundRole); };
        // Row 0 is a plain buy, so neither colour role is set at all.
        QVERIFY(!fg(0).isValid() && !bg(0).isValid());
        QCOMPARE(fg(2).value<QColor>(), QColor(Qt::white));
        QCOMPARE(bg(2).value<QColor>(), QColor(Qt::red));
        // Row 3 is the zero-share Income sale, the cash received, so its Type cell has a red
        // foreground and no background.
        QCOMPARE(fg(3).value<QColor>(), QColor(Qt::red));
        QVERIFY(!bg(3).isValid());
        QVERIFY(!w.model()->index(2, 0).data(Qt::BackgroundRole).isValid());  // only the Type column

        QCOMPARE(w.lblSecurity->text(), QStringLiteral("Cost & Basis Fund"));
        QCOMPARE(w.lblPortfolio->text(), appState().ActivePfTitle);
        QVERIFY(w.lblPortfolio->text().contains("Smith & Jones"));
        // Shares held are 100 + 100 - 50 = 150, and the last price, on kMonday+4 (March 8), is 14,
        // so 150 × 14 = 2,100.
        QCOMPARE(w.stbPanel->text(), QStringLiteral("March 8, 2024 current value:  $2,100.00"));
        QVERIFY(w.mmPrint->isEnabled() && w.mmPrintPreview->isEnabled() && w.mmExport->isEnabled());
        QCOMPARE(w.mmPrint->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QVERIFY(sink.shown.isEmpty());
    }

    // CB3 has no transactions of the fund, so the window opens with no rows and then refuses to
    // stay open.
    void noTransactionsClosesWithTheMessage()
    {
        CostBasisFixture f;
        f.activate(QStringLiteral("CB3"));
        RecordingMessageSink sink;
        TfrmCostBasis w(f.fund);
        QCOMPARE(w.stbPanel->text(), QStringLiteral("No Accounts"));
        QVERIFY(!w.mmPrint->isEnabled() && !w.mmExport->isEnabled());
        // Nothing is reported while the window is only constructed; the message comes once exec()
        // runs.
        QVERIFY(sink.shown.isEmpty());  // said when the window is up, not before
        // exec() returning Rejected shows that the window closes itself after the message.
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(sink.texts(), QStringList{"No transactions ever made!"});
        QCOMPARE(sink.shown.first().type, MsgType::Custom);
    }

    void exportToSpreadsheet()
    {
        CostBasisFixture f;
        RecordingMessageSink sink;
        TfrmCostBasis w(f.fund);
        QString offered;
        QString chosen = f.filePath("cb.prn");
        // chooseExportFile is called with the offered path and its return value is the file
        // written; an empty return means the user cancelled.
        w.chooseExportFile = [&](const QString& o) {
            offered = o;
            return chosen;
        };
        w.mmExport->trigger();
        // The offered name combines the portfolio's short name with the entry's name, and the file
        // sits in the temp folder.
        QCOMPARE(offered, QDir(appState().TempPath).filePath("CB1,CB FUND Cost Basis.prn"));
        QCOMPARE(readText(chosen), f.expected("CB1").exportText());
        QVERIFY(sink.shown.isEmpty());

        // A file that exists: asked first; No keeps it, Yes replaces it.
        chosen = f.filePath("mine.prn");
        writeText(chosen, "mine");
        // The queued answers are used in order, No for the first export below and Yes for the
        // second.
        sink.answers << MR::No << MR::Yes;
        w.mmExport->trigger();
        QCOMPARE(readText(chosen), QStringLiteral("mine"));
        w.mmExport->trigger();
        QCOMPARE(readText(chosen), f.expected("CB1").exportText());
        // There is one overwrite prompt for each of the two exports into the existing file, and
        // none for the first export into a new file.
        QCOMPARE(sink.texts().size(), 2);
        QVERIFY(sink.texts()[0].contains("already exists."));

        // Cancelled: nothing written.
        chosen.clear();
        // The folder listing is taken before and after a cancelled export; an equal listing shows
        // that no file was written.
        const QStringList before = QDir(f.filePath(QString())).entryList(QDir::Files);
        w.mmExport->trigger();
        QCOMPARE(QDir(f.filePath(QString())).entryList(QDir::Files), before);
    }

    // Three portfolios marked: each on its own page, one without transactions
    // saying so, and the window keeps its portfolio.
    void multiplePortfolios()
    {
        // This test covers printing several portfolios from one window.
        CostBasisFixture f;
        RecordingMessageSink sink;
        TfrmCostBasis w(f.fund);
        // The portfolios are marked in the order CB3, CB1, CB2, while the expected layout below is
        // built in the order CB1, CB2, CB3.
        w.choosePortfolios = [&f] {
            for (const char* n : {"CB3", "CB1", "CB2"})
                if (!setPfSelected(f.dm(), portfolioByShortName(f.dm(), n)->PfID, true))
                    return false;
            return true;
        };
        bool multipleShown = false;
        // answerNextModal answers the print dialog once it opens: it records whether the
        // several-portfolios check box is visible, ticks it, and saves to a text file.
        answerNextModal<TfrmPrint>([&](TfrmPrint* d) {
            multipleShown = d->chkboxMultiplePfs->isVisible();
            d->chkboxMultiplePfs->setChecked(true);
            d->OvcSimpleFieldSaveAsFileName->setText(f.filePath("all.txt"));
            d->btnSaveAsFile->click();
        });
        w.mmPrint->trigger();
        QVERIFY(multipleShown);
        const QString text = readText(f.filePath("all.txt"));
        std::vector<PortfolioRec> pfs;
        for (const char* n : {"CB1", "CB2", "CB3"})
            pfs.push_back(*portfolioByShortName(f.dm(), n));
        auto error = std::make_shared<Status>();
        auto layout = CostBasisLayout::forPortfolios(f.dm(), pfs, f.fund, error);
        // The saved text must equal the core layout of the three portfolios, rendered with the
        // window's page setup.
        QCOMPARE(text, report::pagesText(report::layoutAll(*layout, CostBasisLayout::pageSetup()),
                                         CostBasisLayout::pageSetup()));
        QCOMPARE(text.count(QStringLiteral("Cost Basis Report")), 3);
        // Three pages are separated by exactly two form feeds.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        // Only CB3 lacks transactions, so "No Accounts" appears once.
        QCOMPARE(text.count(QStringLiteral("No Accounts")), 1);
        QVERIFY(text.indexOf("Smith & Jones") < text.indexOf("CB2 Long"));
        // After printing the others, the active portfolio and the window's grid still belong to
        // CB1.
        QCOMPARE(appState().ActivePfShortName, QStringLiteral("CB1"));
        QCOMPARE(w.model()->rowCount(), 4);
        QVERIFY(sink.shown.isEmpty());
    }

    // This test checks that changing the active portfolio recomputes the window.
    void changeActivePortfolioRecomputes()
    {
        CostBasisFixture f;
        RecordingMessageSink sink;
        TfrmCostBasis w(f.fund);
        // changePortfolio is run by the menu item, and here it just makes CB2 active.
        w.changePortfolio = [&f] { f.activate(QStringLiteral("CB2")); };
        w.mmChangeActivePf->trigger();
        QCOMPARE(w.model()->rowCount(), 1);
        QCOMPARE(w.model()->index(0, 6).data().toString(), QStringLiteral("$100.00"));
        QVERIFY(w.lblPortfolio->text().contains("CB2 Long"));
        // CB2 holds 10 shares at the last price of 14, which gives 140.
        QCOMPARE(w.stbPanel->text(), QStringLiteral("March 8, 2024 current value:  $140.00"));
        // A portfolio without transactions of the security: no rows, nothing to print.
        w.changePortfolio = [&f] { f.activate(QStringLiteral("CB3")); };
        w.mmChangeActivePf->trigger();
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(w.stbPanel->text(), QStringLiteral("No Accounts"));
        QVERIFY(!w.mmPrintPreview->isEnabled());
    }

    // This test covers the print preview and the report file it uses.
    void previewAndTheReportFile()
    {
        CostBasisFixture f;
        RecordingMessageSink sink;
        // The window is allocated on the heap so the test can delete it and then check that the
        // report file is gone.
        auto* w = new TfrmCostBasis(f.fund);
        QString count;
        bool fileThere = false;
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
            // The check runs while the preview is open, so it shows that the report file exists
            // before the preview closes.
            fileThere = QFile::exists(f.tempFile());
            count = p->lblPageCount->text();
            p->mmClose->trigger();
        });
        w->mmPrintPreview->trigger();
        QVERIFY(fileThere);
        // Four transaction rows fit on one page.
        QCOMPARE(count, QStringLiteral("of 1"));
        const auto pages = report::loadPages(f.tempFile());
        QVERIFY(pages.ok());
        QCOMPARE(pages->setup.pageWidth, 11.0);  // landscape
        delete w;
        // Destroying the window deletes its report file.
        QVERIFY(!QFile::exists(f.tempFile()));
    }
};

QTEST_MAIN(TestCostBasisWindow)
#include "tst_costbasiswindow.moc"
