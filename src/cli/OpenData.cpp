/*
 * Prepares the user folder and opens a data path for a verb through the session layer. Warnings
 * raised while preparing are reported but do not stop the run.
 */
#include "cli/OpenData.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"

namespace orv::cli {

QString prepareUserFolder(Context& ctx)
{
    // Set in the environment before the session handler is created, so the handler picks up this
    // path.
    if (!ctx.userPath.isEmpty())
        qputenv("ORV_USER_PATH", ctx.userPath.toLocal8Bit());
    QList<Message> warnings;
    session::createHandler(ctx.programPath, &warnings);
    for (const Message& m : warnings)
        fail(ctx, m.text);
    return ctx.dataPathOverride.isEmpty() ? appState().DataPath : ctx.dataPathOverride;
}

int closeData(int rc)
{
    session::shutdown();
    return rc;
}

int openData(Context& ctx, Sheet sheet)
{
    prepareUserFolder(ctx);
    const bool loadGrid = sheet == Sheet::Load;
    if (!ctx.dataPathOverride.isEmpty()) {
        const Status st = session::openDataPathForRun(ctx.dataPathOverride, loadGrid);
        return st.ok() ? 0 : fail(ctx, st.message().text);
    }
    session::OpenOptions options;
    options.loadGrid = loadGrid;
    const Result<bool> opened = session::openDataPath(options);
    if (!opened.ok())
        return fail(ctx, opened.message().text);
    // A true value means templates were created; the warning is reported, yet the result is still
    // 0.
    if (opened.value())
        fail(ctx, session::templatesCreatedWarning().text);
    return 0;
}

std::optional<MasterListRec> entryNamed(ORVDataModule& dm, const QString& name)
{
    const QString wanted = name.trimmed();
    std::optional<MasterListRec> found;
    for (const MasterListRec& r : store::masterList(dm)) {
        // An exact match returns at once; otherwise the first match ignoring case and blanks is
        // kept. wanted is trimmed, but ShortName is not trimmed for this exact test.
        if (r.ShortName == wanted)
            return r;
        if (!found && r.ShortName.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            found = r;
    }
    return found;
}

}  // namespace orv::cli
