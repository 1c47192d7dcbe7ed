#pragma once
// TfrmGrRptVol ("Volatility Between Dates"): every listed issue's mean price
// move per chart step, its return and their ratio between the graph's date
// lines, ranked by volatility, with the benchmark above and the averages below;
// returns total or annualized.

#include "core/graphs/Volatility.h"
#include "gui/graphs/IndicatorWindow.h"

namespace orv {

class TfrmGrRptVol : public IndicatorReportWindow {
    Q_OBJECT
public:
    struct Inputs {
        Day left = kNoDay, right = kNoDay;
        QString dateFormat;
        bool daily = true;
    };
    explicit TfrmGrRptVol(const Inputs& inputs, QWidget* parent = nullptr);

    QAction* mmAnnualized = nullptr;
    QLabel *lblAveVol = nullptr, *lblAveReturn = nullptr, *lblAveReturnRisk = nullptr;

    const indicators::VolReport& report() const { return report_; }
    void toggleAnnualized();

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
    std::optional<Message> emptyMessage() const override;
    std::optional<Message> afterColumnChoice() override;

private:
    indicators::VolReport report_;
};

}  // namespace orv
