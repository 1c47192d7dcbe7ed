// orvane-cli service / service set: the Dial Data account and where the service
// is reached, as the Services Setup window keeps them (user ID and password in
// ORV.cfg, readable by its owner only; host and port beside it).
#include "cli/OpenData.h"

#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/Paths.h"
#include "core/download/ServiceSettings.h"

#include <QDir>

namespace orv::cli {

namespace {

int runShow(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // The command takes no option or positional argument of its own.
    if (!splitArgs(ctx.args, {}, {}, o, pos) || !pos.isEmpty())
        return fail(ctx, QStringLiteral("usage: service [--tsv]"));
    // The user folder is prepared before the stored settings are read from UserPath.
    prepareUserFolder(ctx);
    const AppState& s = appState();
    const download::ServiceSettings set = download::ReadServiceSettings(s.UserPath, s.Config);
    // The password is shown only in its masked form.
    printTable(ctx, {QStringLiteral("Setting"), QStringLiteral("Value")},
               {{QStringLiteral("User ID"), set.userId},
                {QStringLiteral("Password"), download::maskedPassword(set.password)},
                {QStringLiteral("Host"), set.host},
                {QStringLiteral("Port"), QString::number(set.port)}});
    return 0;
}

int runSet(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    const QString usage = QStringLiteral("usage: service set [--user-id U] [--password P] [--host H] [--port N]");
    if (!splitArgs(ctx.args, {QStringLiteral("user-id"), QStringLiteral("password"), QStringLiteral("host"),
                              QStringLiteral("port")},
                   {}, o, pos) ||
        !pos.isEmpty() || o.isEmpty())
        return fail(ctx, usage);
    prepareUserFolder(ctx);
    AppState& s = appState();
    download::ServiceSettings set = download::ReadServiceSettings(s.UserPath, s.Config);
    if (o.contains(QStringLiteral("user-id")))
        set.userId = o.value(QStringLiteral("user-id"));
    if (o.contains(QStringLiteral("password")))
        set.password = o.value(QStringLiteral("password"));
    if (o.contains(QStringLiteral("host")))
        set.host = o.value(QStringLiteral("host"));
    if (o.contains(QStringLiteral("port"))) {
        bool ok = false;
        // Text that is not a number leaves ok false.
        set.port = o.value(QStringLiteral("port")).toInt(&ok);
        if (!ok)
            set.port = 0;  // refused below
    }
    // The work is done on a copy, so the in-memory configuration changes only after both the store
    // and the write have succeeded. If either fails, s.Config stays as it was.
    ConfigRecord cfg = s.Config;
    // The settings are stored first and update cfg; cfg is then written to the configuration file
    // in the user folder.
    if (const Status st = download::StoreServiceSettings(s.UserPath, cfg, set); !st)
        return fail(ctx, st.message().text);
    if (const Status st = WriteConfig(QDir(s.UserPath).filePath(QString::fromLatin1(kConfigFileName)), cfg); !st)
        return fail(ctx, st.message().text);
    s.Config = cfg;
    return 0;
}

}  // namespace

// "service" shows the settings, and "service set" changes them.
ORV_CLI_VERB("service", "service [--tsv]", "the Dial Data account (password masked), host and port", runShow);
ORV_CLI_VERB("service set", "service set [--user-id U] [--password P] [--host H] [--port N]",
             "stores the Dial Data account (each at most 40 characters) and where the service is reached",
             runSet);

}  // namespace orv::cli
