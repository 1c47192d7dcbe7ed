/*
 * Runs the add/edit dialog of one transaction. setRecord loads the figures and the portfolio and
 * security names. readIssue looks up the security's ID and type, which set the price pattern, the
 * price-on-date label and the share-price decimals. Shares, amount and share price live in
 * shares_, amount_ and sharePrice_. Edits update them, and focus events caught by eventFilter
 * update them too; leaving Shares or Amount can complete the other figures. The "..." buttons open
 * choosers with the dialog locked by setChoosing. Save checks all six number fields in order,
 * builds the record from rec_ and stores it through tx::saveTransaction.
 */
#include "gui/portfolios/AddEditTx.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/TxRules.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PortfolioSelect.h"
#include "gui/select/MasterListSelectSingle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {
QString qtDatePattern()
{
    // Qt formats read "m" as minutes and "M" as month, so each "m" becomes "M": "dd/mm/yyyy"
    // becomes "dd/MM/yyyy".
    QString f = formats().FmtDate;  // d, dd, m, mm, yyyy with "/"
    f.replace(QLatin1Char('m'), QLatin1Char('M'));
    return f;
}
// Gives fixed notation with exactly `decimals` places, e.g. fixed(12.5, 2) gives "12.50".
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
}  // namespace

TfrmAddEditTx::TfrmAddEditTx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddEditTx"));
    setWindowTitle(QStringLiteral("Add Transaction"));
    const ConfigRecord& cfg = appState().Config;

    auto* top = new QGridLayout;
    lblPortfolio = new QLabel(this);
    lblPortfolio->setObjectName(QStringLiteral("lblPortfolio"));
    lblMLName = new QLabel(this);
    lblMLName->setObjectName(QStringLiteral("lblMLName"));
    // Both names show in read-only panels; only the "..." choosers change them.
    for (auto* l : {lblPortfolio, lblMLName}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(140);
        l->setAutoFillBackground(true);
    }
    btnChangePortfolio = new QPushButton(QStringLiteral("..."), this);
    btnChangePortfolio->setToolTip(QStringLiteral("Change Portfolio"));
    btnChangeSecurity = new QPushButton(QStringLiteral("..."), this);
    btnChangeSecurity->setToolTip(QStringLiteral("Change Security"));
    for (QPushButton* b : {btnChangePortfolio, btnChangeSecurity}) {
        b->setFixedWidth(32);
        // With autoDefault off these buttons never become the default, so Enter never opens a
        // chooser.
        b->setAutoDefault(false);
    }
    top->setColumnStretch(1, 1);
    top->addWidget(new QLabel(QStringLiteral("Portfolio"), this), 0, 0);
    top->addWidget(lblPortfolio, 0, 1);
    top->addWidget(btnChangePortfolio, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Security"), this), 1, 0);
    top->addWidget(lblMLName, 1, 1);
    top->addWidget(btnChangeSecurity, 1, 2);

    auto* g = new QGridLayout;
    edDate = new QDateEdit(this);
    edDate->setCalendarPopup(true);
    edDate->setDisplayFormat(qtDatePattern());
    cbxBuySell = new QComboBox(this);
    cbxBuySell->addItems({QStringLiteral("Buy"), QStringLiteral("Sell")});
    // Each number field gets a caption property, its name without "ed" ("edShares" becomes
    // "Shares"), for fieldCaption. The dialog also filters its events, so focus changes drive the
    // auto-completion.
    const auto number = [this](QLineEdit*& e, const QString& name) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        e->setProperty("caption", name.mid(2));
        e->setValidator(new QDoubleValidator(-1e12, 1e12, 6, e));
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
    };
    number(edShares, QStringLiteral("edShares"));
    number(edAmount, QStringLiteral("edAmount"));
    number(edSharePrice, QStringLiteral("edSharePrice"));
    number(edCommission, QStringLiteral("edCommission"));
    number(edFee1, QStringLiteral("edFee1"));
    number(edFee2, QStringLiteral("edFee2"));
    cbxType = new QComboBox(this);
    cbxType->addItems(tx::typeChoices());
    edComment = new QLineEdit(this);
    edComment->setMaxLength(40);
    // The fee labels take the configured headings, and fieldCaption reuses these texts in
    // messages.
    lblFee1 = new QLabel(cfg.Fee1Heading, this);
    lblFee2 = new QLabel(cfg.Fee2Heading, this);
    lblPriceOnDate = new QLabel(this);
    lblPriceOnDate->setObjectName(QStringLiteral("lblPriceOnDate"));
    int r = 0;
    // Places the label in column 0 and the widget in column 1, then moves r to the next row. A
    // given QLabel is used in place of a new one.
    const auto row = [&](const QString& label, QWidget* w, QLabel* l = nullptr) {
        g->addWidget(l ? l : new QLabel(label, this), r, 0);
        g->addWidget(w, r, 1);
        ++r;
    };
    row(QStringLiteral("Date"), edDate);
    // Added directly beside the Date row, so r is not advanced.
    g->addWidget(new QLabel(QStringLiteral("Price on date:"), this), 0, 2);
    g->addWidget(lblPriceOnDate, 0, 3);
    row(QStringLiteral("Buy/Sell"), cbxBuySell);
    row(QStringLiteral("Shares"), edShares);
    row(QStringLiteral("Amount"), edAmount);
    row(QStringLiteral("Share Price"), edSharePrice);
    row(QStringLiteral("Commission"), edCommission);
    row(QString(), edFee1, lblFee1);
    row(QString(), edFee2, lblFee2);
    row(QStringLiteral("Type"), cbxType);
    row(QStringLiteral("Comment"), edComment);
    // Hidden fee fields stay in the layout and are still read and checked at Save.
    lblFee1->setVisible(!cfg.HideFee1);
    edFee1->setVisible(!cfg.HideFee1);
    lblFee2->setVisible(!cfg.HideFee2);
    edFee2->setVisible(!cfg.HideFee2);

    cbAutoComplete = new QCheckBox(QStringLiteral("Auto complete Shares/Amount"), this);
    cbAutoComplete->setChecked(true);
    cbMultiple = new QCheckBox(QStringLiteral("Enable entry of similar transactions for multiple portfolios"), this);
    cbMultiple->setChecked(cfg.TxInsertMultiplePf);
    // The choice is written straight to the app config, so it stays even if the dialog is
    // cancelled.
    connect(cbMultiple, &QCheckBox::clicked, this, [](bool on) { appState().Config.TxInsertMultiplePf = on; });

    bbtnSave = new QPushButton(QStringLiteral("Save"), this);
    bbtnSave->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Shown only in multiple mode; it closes with kAborted (3), which differs from Rejected (0)
    // and Accepted (1).
    bbtnAbort = new QPushButton(QStringLiteral("Abort Multiple Transactions"), this);
    bbtnAbort->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnAbort);
    buttons->addStretch();
    buttons->addWidget(bbtnSave);
    buttons->addWidget(bbtnCancel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(g);
    v->addWidget(cbAutoComplete);
    v->addWidget(cbMultiple);
    v->addLayout(buttons);

    // Filtering these fields too lets Enter move to the next field instead of pressing Save.
    for (QWidget* w : std::initializer_list<QWidget*>{edDate, cbxBuySell, cbxType, edComment})
        w->installEventFilter(this);
    // dateChanged also fires when setRecord sets the date; loading_ stops leaveDate then, so the
    // record's share price is not replaced.
    connect(edDate, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            leaveDate();
    });
    // While typing, a text that is not (yet) a number leaves the value as it was.
    connect(edShares, &QLineEdit::textEdited, this, [this] { shares_ = parse(edShares).value_or(shares_); });
    connect(edAmount, &QLineEdit::textEdited, this, [this] { amount_ = parse(edAmount).value_or(amount_); });
    connect(edSharePrice, &QLineEdit::textEdited, this,
            [this] { sharePrice_ = parse(edSharePrice).value_or(sharePrice_); });
    connect(bbtnSave, &QPushButton::clicked, this, &TfrmAddEditTx::bbtnSaveClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnAbort, &QPushButton::clicked, this, [this] { done(kAborted); });
    connect(btnChangePortfolio, &QPushButton::clicked, this, &TfrmAddEditTx::btnChangePortfolioClick);
    connect(btnChangeSecurity, &QPushButton::clicked, this, &TfrmAddEditTx::btnChangeSecurityClick);
    RestoreWindowPlacement(this, objectName(), cfg.SaveWindowPositions);
}

// The caption of a number field as its label shows it.
static QString fieldCaption(QLineEdit* e, QLabel* fee1, QLabel* fee2)
{
    // The fee fields are named by their configured headings. Share Price is spelled out because
    // its property would read "SharePrice".
    if (e->objectName() == QLatin1String("edFee1"))
        return fee1->text();
    if (e->objectName() == QLatin1String("edFee2"))
        return fee2->text();
    if (e->objectName() == QLatin1String("edSharePrice"))
        return QStringLiteral("Share Price");
    return e->property("caption").toString();
}

// parseTxNumber's failure message is dropped here; only numberForSave shows it.
std::optional<double> TfrmAddEditTx::parse(QLineEdit* e) const
{
    const auto v = tx::parseTxNumber(e->text(), fieldCaption(e, lblFee1, lblFee2));
    return v ? std::optional<double>(*v) : std::nullopt;
}

std::optional<double> TfrmAddEditTx::numberForSave(QLineEdit* e)
{
    const auto v = tx::parseTxNumber(e->text(), fieldCaption(e, lblFee1, lblFee2));
    if (v)
        return *v;
    MessageDlgCtr(v.message());
    e->setFocus();
    e->selectAll();
    return std::nullopt;
}

void TfrmAddEditTx::setRecord(const TransactionRec& r, const QString& pfShortName, const QString& mlShortName)
{
    // loading_ stays true until every control is filled, so the date signal does not recompute the
    // share price.
    loading_ = true;
    rec_ = r;
    pfName_ = pfShortName.trimmed();
    mlName_ = mlShortName.trimmed();
    lblPortfolio->setText(pfName_);
    lblMLName->setText(mlName_);
    edDate->setDate(dateFromDay(r.Date));
    // Any BuySell other than "Sell", empty included, is shown as Buy.
    cbxBuySell->setCurrentText(r.BuySell == QLatin1String("Sell") ? QStringLiteral("Sell") : QStringLiteral("Buy"));
    shares_ = r.Shares;
    amount_ = r.Amount;
    // A record without a share price shows 0.
    sharePrice_ = r.SharePrice.value_or(0.0);
    edCommission->setText(fixed(r.Commission, 2));
    edFee1->setText(fixed(r.Fee1, 2));
    edFee2->setText(fixed(r.Fee2, 2));
    cbxType->setCurrentText(tx::shownType(r.Type));
    edComment->setText(r.Comment);
    // readIssue must run before showFigures, because the share-price decimals depend on mlType_.
    readIssue();
    showFigures();
    loading_ = false;
}

void TfrmAddEditTx::readIssue()
{
    // Reset first, so an unknown name or a missing data module leaves mlID_ at -1 and the type
    // empty.
    mlID_ = -1;
    mlType_.clear();
    if (ORVDataModule* dm = session::dataModule())
        if (const auto e = store::masterListByShortName(*dm, mlName_)) {
            mlID_ = e->MLID;
            mlType_ = e->Type;
        }
    pricePattern_ = tx::pricePattern(mlType_);
    refreshPriceOnDate();
}

void TfrmAddEditTx::refreshPriceOnDate()
{
    ORVDataModule* dm = session::dataModule();
    // With no data module or no resolved security, the label shows kNoPriceOnDate in the price
    // pattern.
    priceOnDate_ = dm && mlID_ >= 0 ? tx::priceOnDate(*dm, mlID_, dayFromDate(edDate->date())) : tx::kNoPriceOnDate;
    lblPriceOnDate->setText(tx::priceOnDateText(priceOnDate_, pricePattern_));
}

QString TfrmAddEditTx::priceOnDateText() const { return lblPriceOnDate->text(); }

void TfrmAddEditTx::showFigures()
{
    edShares->setText(fixed(shares_, 4));
    edAmount->setText(fixed(amount_, 2));
    // Shares always show 4 decimals and amount 2; share price uses the issue type's decimals.
    // Shares 10 shows as "10.0000".
    edSharePrice->setText(fixed(sharePrice_, sharePriceDecimals(issueTypeOf(mlType_))));
}

void TfrmAddEditTx::setChangeButtons(bool portfolio, bool security)
{
    changePf_ = portfolio;
    changeMl_ = security;
    btnChangePortfolio->setEnabled(portfolio);
    btnChangeSecurity->setEnabled(security);
}

void TfrmAddEditTx::setAdding(bool adding) { cbMultiple->setVisible(adding); }

void TfrmAddEditTx::setMultipleMode(bool on)
{
    // Turning multiple mode on hides the check box; turning it off does not bring it back.
    cbMultiple->setVisible(!on && cbMultiple->isVisible());
    bbtnAbort->setVisible(on);
    bbtnCancel->setText(on ? QStringLiteral("Skip") : QStringLiteral("Cancel"));
    // Clearing changePf_ and changeMl_ too keeps setChoosing from enabling the buttons again.
    if (on)
        setChangeButtons(false, false);
}

void TfrmAddEditTx::leaveDate()
{
    refreshPriceOnDate();
    // When sharePriceAfterDate gives nothing, the share price already shown stays.
    if (const auto p = tx::sharePriceAfterDate(priceOnDate_, mlType_)) {
        sharePrice_ = *p;
        showFigures();
    }
}

// The value at focus-in lets leaveShares tell whether shares were changed; text that is not a
// number keeps the last good value.
void TfrmAddEditTx::enterShares() { sharesOnEntry_ = shares_ = parse(edShares).value_or(shares_); }
void TfrmAddEditTx::enterAmount() { amountOnEntry_ = amount_ = parse(edAmount).value_or(amount_); }

// Leaving a field whose text is not a number completes nothing and keeps the
// text, so Save refuses it with the field named.
void TfrmAddEditTx::leaveShares()
{
    const auto typed = parse(edShares);
    if (!typed)
        return;
    shares_ = *typed;
    // Each field records whether it was changed. The completion of the other field reads that flag
    // to choose which figure to derive.
    sharesChangedLast_ = tx::sharesChanged(sharesOnEntry_, shares_);
    if (cbAutoComplete->isChecked()) {
        tx::TxFigures f{shares_, amount_, sharePrice_};
        // The completion may change any of the three figures, so all three are copied back.
        tx::completeAfterShares(f, sharesOnEntry_, amountChangedLast_);
        shares_ = f.shares;
        amount_ = f.amount;
        sharePrice_ = f.sharePrice;
    }
    showFigures();
}

void TfrmAddEditTx::leaveAmount()
{
    const auto typed = parse(edAmount);
    if (!typed)
        return;
    amount_ = *typed;
    amountChangedLast_ = tx::amountChanged(amountOnEntry_, amount_);
    if (cbAutoComplete->isChecked()) {
        tx::TxFigures f{shares_, amount_, sharePrice_};
        tx::completeAfterAmount(f, amountOnEntry_, sharesChangedLast_);
        shares_ = f.shares;
        amount_ = f.amount;
        sharePrice_ = f.sharePrice;
    }
    showFigures();
}

bool TfrmAddEditTx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == edShares)
            enterShares();
        else if (watched == edAmount)
            enterAmount();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edShares)
            leaveShares();
        else if (watched == edAmount)
            leaveAmount();
        else if (watched == edSharePrice)
            sharePrice_ = parse(edSharePrice).value_or(sharePrice_);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed here and focus moves on, so the default Save button never gets the key
        // from these fields.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();  // Enter moves to the next field
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAddEditTx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // Maps the setFocusField names to widgets; an unknown name falls back to the date.
    const QHash<QString, QWidget*> byName{{"Portfolio", btnChangePortfolio}, {"Security", btnChangeSecurity},
                                          {"Date", edDate},         {"BuySell", cbxBuySell},
                                          {"Shares", edShares},     {"Amount", edAmount},
                                          {"SharePrice", edSharePrice}, {"Commission", edCommission},
                                          {"Fee1", edFee1},         {"Fee2", edFee2},
                                          {"Type", cbxType},        {"Comment", edComment}};
    QWidget* w = byName.value(focusField_, edDate);
    // A disabled change button or a hidden fee field cannot take focus, so the date gets it
    // instead.
    if (!w->isEnabled() || !w->isVisible())
        w = edDate;
    w->setFocus();
}

void TfrmAddEditTx::setChoosing(bool on)
{
    // While a chooser is open, the figures are hidden and the dialog's buttons are disabled. The
    // check box's visibility is kept in "wasVisible", so a call with true must come before one
    // with false.
    for (QWidget* w : std::initializer_list<QWidget*>{cbAutoComplete, edShares, edAmount, lblPriceOnDate})
        w->setVisible(!on);
    if (!on)
        cbMultiple->setVisible(cbMultiple->property("wasVisible").toBool());
    else {
        cbMultiple->setProperty("wasVisible", cbMultiple->isVisible());
        cbMultiple->hide();
    }
    for (QPushButton* b : {bbtnSave, bbtnCancel, bbtnAbort})
        b->setEnabled(!on);
    // The change buttons come back only if setChangeButtons allowed them.
    btnChangePortfolio->setEnabled(!on && changePf_);
    btnChangeSecurity->setEnabled(!on && changeMl_);
}

void TfrmAddEditTx::btnChangePortfolioClick()
{
    TfrmPortfolioSelect chooser(this);
    chooser.setSearchText(pfName_);
    // Opens the chooser just below the label's bottom-left corner, in screen coordinates.
    chooser.move(lblPortfolio->mapToGlobal(QPoint(0, lblPortfolio->height())));
    setChoosing(true);
    // Both Accepted and a non-null choice are needed, so closing the chooser with nothing chosen
    // changes nothing.
    const bool ok = chooser.exec() == QDialog::Accepted && chooser.chosen();
    setChoosing(false);
    if (ok) {
        // Only the name is kept; tx::saveTransaction resolves it at Save.
        pfName_ = chooser.chosen()->ShortName;
        lblPortfolio->setText(pfName_);
    }
}

void TfrmAddEditTx::btnChangeSecurityClick()
{
    TfrmMasterListSelectSingle chooser(this);
    chooser.setFilter(TfrmMasterListSelectSingle::notLinearTypeFilter());
    chooser.setSearchText(mlName_);
    chooser.move(lblMLName->mapToGlobal(QPoint(0, lblMLName->height())));
    setChoosing(true);
    const bool ok = chooser.exec() == QDialog::Accepted && chooser.chosen();
    setChoosing(false);
    if (ok) {
        mlName_ = chooser.chosen()->ShortName;
        lblMLName->setText(mlName_);
        // A new security changes the ID, type, price pattern and price on date. showFigures then
        // shows the same figures with the new type's decimals.
        readIssue();
        showFigures();
    }
}

void TfrmAddEditTx::bbtnSaveClick()
{
    // Without a data module, Save does nothing and the dialog stays open.
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // Values typed but not yet left count as typed.
    if (edShares->hasFocus())
        leaveShares();
    if (edAmount->hasFocus())
        leaveAmount();
    if (edSharePrice->hasFocus())
        sharePrice_ = parse(edSharePrice).value_or(sharePrice_);
    // Every number field must read, in the order of the fields; the first that
    // does not is refused with the focus on it.
    std::optional<double> figures[6];
    // Fields are checked in screen order, and the first that fails stops Save with focus on it.
    QLineEdit* fields[6] = {edShares, edAmount, edSharePrice, edCommission, edFee1, edFee2};
    for (int i = 0; i < 6; ++i)
        if (!(figures[i] = numberForSave(fields[i])))
            return;
    TransactionRec r = rec_;
    r.Date = dayFromDate(edDate->date());
    r.BuySell = cbxBuySell->currentText();
    // Shares, amount and share price as completed when their fields were left.
    r.Shares = shares_;
    r.Amount = amount_;
    r.SharePrice = sharePrice_;
    r.Commission = *figures[3];
    r.Fee1 = *figures[4];
    r.Fee2 = *figures[5];
    r.Type = tx::storedType(cbxType->currentText());
    r.Comment = edComment->text();
    // On failure the message is shown and the dialog stays open with everything as typed.
    const auto seq = tx::saveTransaction(*dm, r, pfName_, mlName_);
    if (!seq) {
        MessageDlgCtr(seq.message());
        return;
    }
    // The record is read back by its sequence, so record() gives the stored version with its
    // Sequence.
    rec_ = *tx::transaction(*dm, *seq);
    // Placement is saved only on a successful Save; Cancel, Skip and Abort close without saving
    // it.
    SaveWindowPlacement(this, objectName());
    accept();
}

}  // namespace orv
