/*
 * Reads the shared exchange-format options into values the caller supplies, and prints skipped
 * import lines. exchangeFormat checks --layout, --id and --date-format in that order, stops at the
 * first bad one after reporting it through fail(), and leaves any value untouched when its option
 * is absent.
 */
#include "cli/ExchangeArgs.h"

namespace orv::cli {

bool exchangeFormat(Context& ctx, const QHash<QString, QString>& o, int maxLayout, int& layout,
                    exchange::IdField& id, exchange::FileDateFormat& date, int* rc)
{
    if (o.contains(QStringLiteral("layout"))) {
        bool ok = false;
        layout = o.value(QStringLiteral("layout")).toInt(&ok);
        // Example: with maxLayout 3, "4" is out of range and "x" sets ok false, so both are
        // refused.
        if (!ok || layout < 0 || layout > maxLayout) {
            *rc = fail(ctx, QStringLiteral("--layout must be a number from 0 to %1.").arg(maxLayout));
            return false;
        }
    }
    if (o.contains(QStringLiteral("id"))) {
        const auto f = exchange::idFieldByName(o.value(QStringLiteral("id")));
        if (!f) {
            *rc = fail(ctx, QStringLiteral("--id must be ticker, icdi or cusip."));
            return false;
        }
        id = *f;
    }
    if (o.contains(QStringLiteral("date-format"))) {
        const auto f = exchange::dateFormatByCaption(o.value(QStringLiteral("date-format")));
        if (!f) {
            QStringList captions;
            // The refusal lists every date-format caption, indices 0 to kFileDateFormatCount - 1.
            for (int i = 0; i < exchange::kFileDateFormatCount; ++i)
                captions << exchange::dateFormatCaption(exchange::FileDateFormat(i));
            *rc = fail(ctx, QStringLiteral("--date-format must be one of %1.").arg(captions.join(QStringLiteral(", "))));
            return false;
        }
        date = *f;
    }
    return true;
}

void reportSkipped(Context& ctx, const std::vector<exchange::SkippedLine>& skipped)
{
    for (const exchange::SkippedLine& s : skipped) {
        QString text = s.line;
        // NUL characters become U+FFFD, and lines over 200 characters are cut and marked with
        // "...".
        text.replace(QChar(0), QChar(0xFFFD));
        if (text.size() > 200)
            text = text.left(200) + QStringLiteral("...");
        ctx.err << "line " << s.lineNo << ": " << s.reason << ": " << text << '\n';
    }
    ctx.err.flush();
}

}  // namespace orv::cli
