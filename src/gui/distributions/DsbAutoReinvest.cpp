/*
 * Asks whether a saved distribution should be entered as portfolio transactions and shows its
 * amounts read-only. With Automatic checked, OK writes the entries in one call, with the bar and
 * status line as progress. With Confirm checked, OK gathers the portfolios that hold the issue, or
 * those lacking the entry when lackingOnly_ is set. It swaps OK for Accept and Skip and steps
 * through them with advance, writing one portfolio per Accept. written_ adds up the entries
 * written. pos_ indexes holders_, and examined_ gives the bar position for each holder.
 */
#include "gui/distributions/DsbAutoReinvest.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orv {

namespace {
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The trailing space keeps right-aligned text off the sunken frame; plain text shows names
// literally.
QLabel* readOnlyPanel(QWidget* owner, const char* name, const QString& text)
{
    auto* l = new QLabel(text + QStringLiteral(" "), owner);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(130);
    l->setMinimumHeight(22);
    return l;
}
}  // namespace

// Accept and Skip stay hidden until confirmation mode starts.
TfrmDsbAutoReinvest::TfrmDsbAutoReinvest(const dsb::DsbAmounts& amounts, QWidget* parent, bool lackingOnly)
    : QDialog(parent), amounts_(amounts), lackingOnly_(lackingOnly)
{
    setObjectName(QStringLiteral("frmDsbAutoReinvest"));
    setWindowTitle(QStringLiteral("Automatic Transaction Entry"));
    const AppState& s = appState();

    lblQuestion = new QLabel(QStringLiteral("Enter distribution as a portfolio transaction?"), this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    QFont bold = lblQuestion->font();
    bold.setBold(true);
    lblQuestion->setFont(bold);
    lblQuestion->setAlignment(Qt::AlignCenter);

    // The security name is left-aligned, unlike the numbers.
    pnlSecurity = readOnlyPanel(this, "pnlSecurity", s.CurMLShortName.trimmed());
    pnlSecurity->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlExDate = readOnlyPanel(this, "pnlExDate", fmtDate(amounts.ExDate));
    pnlIncome = readOnlyPanel(this, "pnlIncome", fmtPrice5(amounts.Income));
    pnlCapGain = readOnlyPanel(this, "pnlCapGain", fmtPrice5(amounts.CapGain));
    pnlSplitFactor = readOnlyPanel(this, "pnlSplitFactor", fmtPrice5(amounts.SplitFactor));
    pnlReinvestPri = readOnlyPanel(this, "pnlReinvestPri", fmtPrice(amounts.ReinvestPri));

    auto* fields = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {{"Security", pnlSecurity},       {"Ex-Date", pnlExDate},
                                                    {"Income", pnlIncome},           {"Capital Gain", pnlCapGain},
                                                    {"Split Factor", pnlSplitFactor}, {"Reinvest Price", pnlReinvestPri}};
    int r = 0;
    for (const auto& [caption, panel] : rows) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(l, r, 0);
        fields->addWidget(panel, r, 1);
        ++r;
    }

    rgEntryOptions = new QGroupBox(QStringLiteral("Entry Options"), this);
    rgEntryOptions->setObjectName(QStringLiteral("rgEntryOptions"));
    rbAutomatic = new QRadioButton(QStringLiteral("Automatic entry - all portfolios"), rgEntryOptions);
    rbConfirm = new QRadioButton(QStringLiteral("Confirm for each portfolio"), rgEntryOptions);
    rbAutomatic->setChecked(true);
    auto* rg = new QVBoxLayout(rgEntryOptions);
    rg->addWidget(rbAutomatic);
    rg->addWidget(rbConfirm);

    bbtnOk = new QPushButton(QStringLiteral("OK"), this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    // OK is the default at first; confirmation mode hands the default to Accept.
    bbtnOk->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnSkip = new QPushButton(QStringLiteral("&Skip"), this);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnAccept->hide();
    btnSkip->hide();
    for (QPushButton* b : {bbtnOk, bbtnCancel, btnAccept, btnSkip})
        b->setMinimumWidth(90);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setValue(0);

    stbPortfolio = new QStatusBar(this);
    stbPortfolio->setObjectName(QStringLiteral("stbPortfolio"));
    stbPortfolio->setSizeGripEnabled(false);
    stbPortfolioText = new QLabel(stbPortfolio);
    stbPortfolioText->setTextFormat(Qt::PlainText);
    stbPortfolio->addWidget(stbPortfolioText, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnSkip);
    buttons->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 0);
    main->addWidget(lblQuestion);
    main->addLayout(fields);
    main->addWidget(rgEntryOptions);
    main->addWidget(ProgressBar1);
    main->addLayout(buttons);
    main->addWidget(stbPortfolio);

    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(btnAccept, &QPushButton::clicked, this, [this] { btnAcceptClick(); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { btnSkipClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The width is fixed at 380 and the height taken from the layout; a restored placement may
    // override both.
    resize(380, sizeHint().height());
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

int TfrmDsbAutoReinvest::currentPfID() const
{
    // -1 before confirmation mode starts and after the last holder.
    return pos_ >= 0 && pos_ < int(holders_.size()) ? holders_[size_t(pos_)].PfID : -1;
}

void TfrmDsbAutoReinvest::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmDsbAutoReinvest::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmDsbAutoReinvest::bbtnOkClick()
{
    ORVDataModule* dm = session::dataModule();
    // Without a data module the dialog is rejected.
    if (!dm) {
        reject();
        return;
    }
    const int mlID = appState().CurMLID;
    if (rbAutomatic->isChecked()) {
        WaitCursor wait;
        // OK is disabled while the run lasts. GuiProgress drives the bar and the status label.
        bbtnOk->setEnabled(false);
        GuiProgress progress(ProgressBar1, stbPortfolioText);
        const auto n = dsb::ReinvestAllPortfolios(*dm, mlID, amounts_, progress, lackingOnly_);
        // On failure the message is shown and the dialog rejected, with nothing added to written_.
        if (!n) {
            MessageDlgCtr(n.message());
            reject();
            return;
        }
        written_ += *n;
        accept();
        return;
    }
    // Confirmation mode: stop at each holding portfolio in turn.
    const auto all = store::portfolios(*dm);
    portfolioCount_ = int(all.size());
    holders_ = lackingOnly_ ? dsb::PortfoliosLacking(*dm, mlID, amounts_) : dsb::HoldingPortfolios(*dm, mlID);
    // The bar counts every portfolio examined: a holder's place among all portfolios.
    examined_.clear();
    // Example: portfolios with IDs [4, 7, 9] and holders [7, 9] give examined_ = [2, 3], so the
    // bar shows 2 of 3 and then 3 of 3.
    for (const auto& h : holders_)
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].PfID == h.PfID)
                examined_.push_back(int(i) + 1);
    // At least 1, so an empty portfolio list still gives the bar a valid range.
    ProgressBar1->setRange(0, std::max(1, portfolioCount_));
    ProgressBar1->setValue(0);
    bbtnOk->hide();
    rgEntryOptions->setEnabled(false);
    btnAccept->show();
    btnSkip->show();
    btnAccept->setDefault(true);
    // Starting at -1 lets advance move to the first holder. With no holders, advance fills the bar
    // and accepts at once.
    pos_ = -1;
    advance();
}

void TfrmDsbAutoReinvest::advance()
{
    // Past the last holder the bar is filled and the dialog accepted.
    ++pos_;
    if (pos_ >= int(holders_.size())) {
        ProgressBar1->setValue(ProgressBar1->maximum());
        accept();
        return;
    }
    // Clamped so the bar never goes past its maximum.
    ProgressBar1->setValue(std::min(ProgressBar1->maximum(), examined_.at(size_t(pos_))));
    stbPortfolioText->setText(dsb::portfolioStatusText(holders_[size_t(pos_)]));
    btnAccept->setFocus();
}

void TfrmDsbAutoReinvest::btnAcceptClick()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm || pos_ < 0 || pos_ >= int(holders_.size()))
        return;
    {
        WaitCursor wait;
        const auto& h = holders_[size_t(pos_)];
        // Writes for the current holder with that holder's Reinvest setting. On failure the
        // message is shown and the dialog stays on the same portfolio, so it can be tried again or
        // skipped.
        const auto n = dsb::ReinvestForPortfolio(*dm, h.PfID, appState().CurMLID, h.Reinvest, amounts_);
        if (!n) {
            MessageDlgCtr(n.message());
            return;
        }
        written_ += *n;
    }
    advance();
}

void TfrmDsbAutoReinvest::btnSkipClick()
{
    // Ignored before confirmation mode has started.
    if (pos_ >= 0)
        advance();
}

}  // namespace orv
