#pragma once
// TfrmPrint ("Print"): the one Print dialog of the program, shared by every
// report. It shows the chosen printer and orientation, the copies, collation and
// two-sided printing, and a text-file name; its outcome says whether the report
// is previewed, printed, saved as a text file or not sent anywhere. Beside the
// system's printers its list always offers "PDF file", so a report can be kept
// as a PDF on a machine without a printer.

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace orv {

class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { None, Preview, Print, SaveText };
    enum class Orientation { Portrait = 0, Landscape = 1, Default = 2 };

    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // The dialog of the run (created at the first use).
    static TfrmPrint& instance();

    QComboBox* cbxPrinter = nullptr;
    QGroupBox* grpSelectedPrinter = nullptr;
    QLabel* lblSelectedPrinter = nullptr;
    QPushButton* btnPrinterSetup = nullptr;
    QPushButton* btnPrintPreview = nullptr;
    QCheckBox* chkboxCollate = nullptr;
    QCheckBox* chkboxDuplex = nullptr;
    QSpinBox* OvcSimpleFieldCopies = nullptr;
    QCheckBox* chkboxMultiplePfs = nullptr;
    QLineEdit* OvcSimpleFieldSaveAsFileName = nullptr;
    QToolButton* sbtnSaveAsFile = nullptr;
    QPushButton* btnSaveAsFile = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The entry of the printer list that prints into a PDF file.
    static QString pdfFileEntry();

    // ---- State kept for the whole run ----
    Outcome outcome() const { return outcome_; }
    Orientation rememberedOrientation() const { return orientation_; }
    bool orientationKnown() const { return orientationKnown_; }
    bool printerSetupUsed() const { return setupUsed_; }
    // Set by a landscape report before it shows the dialog; cleared on closing.
    void setLandscapeRequest(bool on) { landscapeRequest_ = on; }
    bool landscapeRequest() const { return landscapeRequest_; }
    // Whether "PDF file" is the chosen printer.
    bool printsToPdf() const;
    // Whether the system lists any printer.
    bool hasSystemPrinter() const;
    int copies() const;
    // The printer set up from the dialog for a report (orientation, collation,
    // two-sided printing); for "PDF file" a printer in PDF mode.
    QPrinter& printer() { return *printer_; }
    void preparePrinter(bool landscapeReport);
    // The text-file name as typed, trimmed.
    QString saveAsFileName() const;

    // The showing steps: printer line, capabilities, orientation (also run by
    // the main window at start-up and after Printer Setup).
    void refreshPrinter();
    // Runs the printer-setup dialog; marks the orientation unknown and reads it anew.
    // Returns whether it ran (false: cancelled).
    bool btnPrinterSetupClick();
    void sbtnSaveAsFileClick();
    // Test hooks: answer the save-file picker and the PDF file picker (empty =
    // cancelled).
    std::function<QString()> chooseFileName;
    std::function<QString()> choosePdfName;
    // Asks for the PDF file to print into (with the overwrite question); empty
    // when cancelled.
    QString askPdfFileName(QWidget* parent);

    int exec() override;

protected:
    void done(int r) override;

private:
    void choosePrinter(int index);
    void updateSaveButton();
    void closeWith(Outcome o);
    // Tests the text-file name by creating the file; false after the message.
    bool testFileName();

    std::unique_ptr<QPrinter> printer_;
    Outcome outcome_ = Outcome::None;
    Orientation orientation_ = Orientation::Default;
    bool orientationKnown_ = false;
    bool landscapeRequest_ = false;
    bool setupUsed_ = false;
    bool pickerConfirmed_ = false;  // the picker already asked about replacing the file
};

}  // namespace orv
