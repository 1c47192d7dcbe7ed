#pragma once
// TfrmMovAveIndicator ("Moving Average Indicator"): every listed issue's price,
// moving average and indicator on a reference day (each issue's last record,
// or the graph's right date line), ranked by the indicator, with the benchmark
// above and the average indicator below; one length for all issues on demand.

#include "core/graphs/MovAveIndicator.h"
#include "gui/graphs/IndicatorWindow.h"

class QPushButton;
class QSpinBox;

namespace orv {

class TfrmMovAveIndicator : public IndicatorReportWindow {
    Q_OBJECT
public:
    struct Inputs {
        bool forRightDateLine = false;
        Day rightDateLine = kNoDay;
        QString dateFormat;
        bool daily = true;
    };
    explicit TfrmMovAveIndicator(const Inputs& inputs, QWidget* parent = nullptr);

    QSpinBox* OvcNumericField1stMovAve = nullptr;
    QPushButton* sbtnEditMovAveOK = nullptr;
    QPushButton* sbtnEditMovAveReset = nullptr;
    QLabel* lblAveMAIndicator = nullptr;

    const indicators::MovAveReport& report() const { return report_; }
    // "&OK" (the typed length for every issue) and "Rese&t" (each issue's own).
    void makeAllLengths(bool on);

protected:
    Status relist(int column) override;
    bool compute(Progress& progress) override;
    int rowCount() const override { return int(report_.rows.size()); }
    void computeBenchmark() override;
    void sortBy(int column, bool ascending) override;
    QStringList cells(int row) const override { return report_.cells(row); }
    QStringList benchmarkCells() const override { return report_.benchmarkCells(); }
    int sortColumn() const override { return report_.sortColumn; }
    void showFigures() override;
    std::unique_ptr<report::LayoutEvents> layout() override;

private:
    indicators::MovAveReport report_;
};

}  // namespace orv
