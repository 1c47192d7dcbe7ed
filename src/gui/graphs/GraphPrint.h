#pragma once
// TfrmGraphPrint ("Print Graph"): the printer, the copies, black-and-white
// printing, whether the values panel is printed under the chart, and the page
// margins in inches or centimetres. The printer and its orientation are the
// ones the report Print dialog holds; the unit and margins are kept in the
// configuration record when the dialog closes.

#include "core/graphs/GraphPrint.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orv {

class TfrmGraphPrint : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { None, Preview, Print };

    // heightPerWidth: (chart height + values panel height) / chart width on
    // screen, the shape the default margins keep.
    explicit TfrmGraphPrint(double heightPerWidth, QWidget* parent = nullptr);

    QGroupBox* grpSelectedPrinter = nullptr;
    QComboBox* cbxPrinter = nullptr;
    QLabel* lblSelectedPrinter = nullptr;
    QPushButton* btnPrinterSetup = nullptr;
    QPushButton* btnPrintPreview = nullptr;
    QPushButton* btnDefaultMargins = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QSpinBox* OvcNumericFieldCopies = nullptr;
    QCheckBox* chkboxBlackWhite = nullptr;
    QCheckBox* cboxNoLabels = nullptr;
    std::array<QDoubleSpinBox*, 4> edMargins{};  // top, left, bottom, right
    QComboBox* cboxUnits = nullptr;
    QLabel* lblPaperSize = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblHeight = nullptr;

    // The showing steps without showing: printer line, unit, margins, labels,
    // focus on the copies, outcome cleared.
    void prepare();
    int exec() override;
    Outcome outcome() const { return outcome_; }

    // The choices as the dialog shows them.
    graphs::GraphPrintChoice choice() const;
    // The sheet of the chosen printer in the dialog's unit, in its orientation.
    graphs::PageSize pageSize() const;
    graphs::PageOrientation orientation() const;

    void defaultMarginsClick();
    // Runs the printer-setup dialog; then the printer line, the default margins
    // and the labels anew. Returns whether it ran.
    bool btnPrinterSetupClick();

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPrinter();
    void refreshLabels();
    void setMargins(const graphs::Margins& m);
    void unitChosen(int index);

    double heightPerWidth_;
    int unit_ = 0;  // the unit the margin fields are in
    Outcome outcome_ = Outcome::None;
    bool filling_ = false;
};

}  // namespace orv
