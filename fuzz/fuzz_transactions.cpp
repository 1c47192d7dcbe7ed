// libFuzzer target: see FuzzChecks.h.
#include "FuzzChecks.h"

// Each line split at '\n' is checked alone, so a '\r' before it stays in the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = orv::fuzz::textOf(data, size);
    for (const QString& line : text.split(QChar('\n')))
        orv::fuzz::checkTransactionLine(line);
    return 0;
}
