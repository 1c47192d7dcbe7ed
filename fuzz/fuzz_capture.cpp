// Any bytes as a capture file: reading them never crashes, every record has its
// eight fields, and every date or number that reads is a real day or a finite
// number.
#include "core/download/Capture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orv::download;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const CaptureRecord& r : ParseCapture(bytes)) {
        if (const auto d = parseYYMMDD(r.field[1]); d && !orv::dateFromDay(*d).isValid())
            std::abort();
        for (int f : {2, 4, 5})
            if (const auto v = parseDecimal(r.field[size_t(f)]); v && !std::isfinite(*v))
                std::abort();
    }
    return 0;
}
