// orvane-cli: global options, then one verb with its arguments.
#include "cli/Cli.h"

#include "core/config/Session.h"

#include "OrvVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

using namespace orv::cli;

namespace {

void usage(QTextStream& out)
{
    out << "usage: orvane-cli [--user-path DIR] [--data-path DIR] VERB [ARGS...] [--tsv]\n"
           "       orvane-cli --version\n\nverbs:\n";
    for (const Verb& v : verbs())
        out << "  " << v.usage.leftJustified(40) << " " << v.summary << '\n';
    out.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    // A PDF is painted, and painting text needs the fonts of a GUI application;
    // the offscreen platform gives them without a display. Other verbs start
    // without QtGui.
    bool paints = false, charts = false;
    for (int i = 1; i < argc; ++i) {
        paints = paints || std::strcmp(argv[i], "--pdf") == 0;
        // The chart is a widget drawn offscreen, which needs the widget application.
        charts = charts || std::strcmp(argv[i], "--png") == 0 || std::strcmp(argv[i], "--svg") == 0;
    }
    std::unique_ptr<QCoreApplication> app;
    if (charts) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else if (paints) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("ORV"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    Context ctx{QString(), QString(), QCoreApplication::applicationDirPath(), false, {}, out, err};
    QStringList args = QCoreApplication::arguments().mid(1);
    QString verbName;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](const QString& opt) -> QString {
            if (i + 1 >= args.size()) {
                fail(ctx, opt + QStringLiteral(" needs a folder"));
                std::exit(2);
            }
            return args[++i];
        };
        if (a == QLatin1String("--version")) {
            out << "orvane-cli " << ORV_VERSION_STRING << '\n';
            return 0;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return 0;
        } else if (a == QLatin1String("--user-path")) {
            ctx.userPath = QDir(value(a)).absolutePath();
        } else if (a == QLatin1String("--data-path")) {
            ctx.dataPathOverride = QDir(value(a)).absolutePath();
        } else if (a == QLatin1String("--tsv")) {
            ctx.tsv = true;
        } else if (verbName.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            verbName = a;
        } else {
            ctx.args << a;
        }
    }
    if (verbName.isEmpty()) {
        usage(err);
        return 2;
    }
    // Verbs of two words ("prices list") are matched before a verb of one word
    // with the same first word ("masterlist" beside "masterlist add").
    for (int words = 2; words >= 1; --words) {
        for (const Verb& v : verbs()) {
            const QStringList parts = v.name.split(QLatin1Char(' '));
            if (parts.size() != words || parts.first() != verbName)
                continue;
            if (words == 2) {
                if (ctx.args.isEmpty() || ctx.args.first() != parts[1])
                    continue;
                ctx.args.removeFirst();
            }
            const int rc = v.run(ctx);
            // A read that met a damaged file fails the run, whatever the verb made
            // of the missing rows.
            const orv::Status fault = orv::session::storageFault();
            if (!fault.ok()) {
                if (!ctx.reported.contains(fault.message().text))
                    fail(ctx, fault.message().text);
                return rc ? rc : 1;
            }
            return rc;
        }
    }
    return fail(ctx, QStringLiteral("unknown verb \"%1\" (see orvane-cli --help)").arg(verbName));
}
