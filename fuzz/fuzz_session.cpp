// Any bytes as the service's side of a session, cut into batches and mixed with
// timer ticks, answers and a dropped line, as the first bytes of the input
// choose. The session never crashes, and it yields a packet only when it ends
// captured, and then one that runs from "C\r" to "&&&".
#include "core/download/Session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orv::download;
    if (size < 2)
        return 0;
    SessionRequest r;
    r.type = DataType(data[0] % 4);
    r.tickers = {QStringLiteral("ABC"), QStringLiteral("XYZ")};
    r.names = {QStringLiteral("Abc"), QStringLiteral("Xyz")};
    r.begin = r.end = r.lastBusinessDay = 46000;
    r.userId = QStringLiteral("U");
    r.password = QStringLiteral("P");
    Session s(r);
    s.connected();
    for (int i = 0; i < kPauseTicks; ++i)
        s.tick();
    size_t at = 2;
    const unsigned batch = 1 + data[1] % 16;
    while (at < size && s.outcome() == Outcome::Running) {
        const size_t n = std::min<size_t>(batch, size - at);
        const uint8_t op = data[at];
        if (op == 0xF0) {
            for (int i = 0; i < 700; ++i)
                s.tick();
        } else if (op == 0xF1) {
            s.answerContinue(true);
        } else if (op == 0xF2) {
            s.answerContinue(false);
        } else if (op == 0xF3) {
            s.disconnected();
        }
        s.received(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
        s.tick();
        s.takeOutput();
        at += n;
    }
    const QByteArray p = s.packet();
    if (s.outcome() == Outcome::Captured ? (!p.startsWith("C\r") || !p.endsWith("&&&")) : !p.isEmpty())
        std::abort();
    return 0;
}
