#pragma once
// What every fuzz input must satisfy, shared by the libFuzzer targets and the
// hostile-input test of the ordinary suite: the readers of the exchange files
// take any bytes without crashing, and what they accept is consistent (a date
// read back is the date written, an accepted price line holds a finite price on
// a weekday, an accepted distribution follows the split rule).

#include "core/exchange/FileDates.h"
#include "core/exchange/PriceFiles.h"
#include "core/exchange/TransactionFiles.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace orv::fuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline QString textOf(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One price or distribution line in every layout and date format.
inline void checkLines(const QString& line)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (int f = 0; f < exchange::kFileDateFormatCount; ++f) {
        const auto fmt = exchange::FileDateFormat(f);
        for (int layout = 0; layout < exchange::kImportPriceLayoutCount; ++layout) {
            const exchange::PriceLine p = exchange::readPriceLine(line, layout, fmt, us);
            if (p.reason.isEmpty())
                require(std::isfinite(p.price) && !isWeekend(p.day));
        }
        const exchange::DsbLine d = exchange::readDsbLine(line, fmt, us);
        if (d.reason.isEmpty()) {
            const DistributionRec& r = d.rec;
            require(!isWeekend(r.ExDate) && r.ReinvestPri > 0 && r.Income >= 0);
            require(std::isfinite(r.Total) && (r.SplitFactor >= 0.0009 || r.Total > 0));
        }
    }
}

// A date text in every import pattern: what reads writes back to the same day.
inline void checkDate(const QString& text)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (int f = 0; f < exchange::kFileDateFormatCount; ++f) {
        const auto fmt = exchange::FileDateFormat(f);
        const auto d = exchange::readDateByPositions(text, exchange::importDatePattern(fmt), us);
        if (d)
            require(exchange::readDateByPositions(exchange::writeFileDate(*d, fmt, us), exchange::importDatePattern(fmt),
                                                  us) == d);
    }
    (void)exchange::readTransactionDate(text);
}

// A transaction or portfolio file line: accepted numbers are finite, and no
// portfolio field holds a separator.
inline void checkTransactionLine(const QString& line)
{
    const exchange::TxFileLine t = exchange::readTransactionLine(line);
    if (t.reason.isEmpty()) {
        require(std::isfinite(t.rec.Shares) && std::isfinite(t.rec.Amount));
        const auto day = exchange::readTransactionDate(t.dateText);
        (void)day;
    }
    const PortfolioRec p = exchange::readPortfolioLine(line, true);
    require(!p.ShortName.contains(exchange::kFieldSeparator));
}

}  // namespace orv::fuzz
