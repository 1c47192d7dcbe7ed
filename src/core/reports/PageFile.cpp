/*
 * Saves laid-out report pages to a binary file and reads them back. savePages writes a magic
 * number, a version and the page setup with QDataStream, followed by each page's text items and
 * picture items. loadPages reads the same fields in the same order and rejects the file when the
 * header or any read fails. A change to either function must be matched in the other.
 */
#include "core/reports/PageFile.h"

#include "core/config/AtomicWrite.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace orv::report {

namespace {
constexpr quint32 kMagic = 0x4F525650;  // "ORVP"
// loadPages accepts only this version; raise it whenever the record layout changes.
constexpr quint32 kVersion = 1;
}  // namespace

QString reportTempPath(const QString& tempPath, const QString& fileName)
{
    return QDir(tempPath).filePath(fileName);
}

Status savePages(const QString& path, const PageSetup& setup, const std::vector<Page>& pages)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // A fixed stream version keeps the encoding of doubles, strings and images the same
        // between writer and reader.
        out.setVersion(QDataStream::Qt_6_0);
        // Counts and enum values use explicit 32-bit types, so the reader knows their width.
        out << kMagic << kVersion << setup.pageWidth << setup.pageHeight << setup.topMargin << setup.bottomMargin
            << quint32(pages.size());
        for (const Page& p : pages) {
            out << qint32(p.number) << quint32(p.texts.size());
            for (const TextItem& t : p.texts)
                out << qint32(t.line) << t.x << t.width << qint32(t.justify) << t.text << qint32(t.slot)
                    << t.font.family << t.font.pointSize << t.bold << t.italic;
            out << quint32(p.pictures.size());
            for (const PictureItem& pic : p.pictures)
                out << qint32(pic.line) << pic.x << pic.width << pic.height << pic.image;
        }
    }
    // The whole file is built in memory first and written in one writeFileAtomic call; a non-empty
    // text is the reason that call failed.
    const QString why = writeFileAtomic(path, bytes);
    if (!why.isEmpty())
        return Message::error(QStringLiteral("Cannot write the report file %1: %2").arg(path, why));
    return {};
}

Result<PageFile> loadPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Message::error(QStringLiteral("Cannot read the report file %1.").arg(path));
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    PageFile pf;
    in >> magic >> version >> pf.setup.pageWidth >> pf.setup.pageHeight >> pf.setup.topMargin
        >> pf.setup.bottomMargin >> count;
    const auto bad = [&] { return Message::error(QStringLiteral("The report file %1 is damaged.").arg(path)); };
    // The header is checked before any page is read, so a foreign file, or one with another
    // version, is refused early.
    if (magic != kMagic || version != kVersion || in.status() != QDataStream::Ok)
        return bad();
    // Each loop also stops on a bad stream, so a truncated file ends the reading instead of
    // following its stored counts.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Page p;
        qint32 number = 0;
        quint32 n = 0;
        in >> number >> n;
        p.number = number;
        for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
            TextItem t;
            qint32 line = 0, justify = 0, slot = 0;
            in >> line >> t.x >> t.width >> justify >> t.text >> slot >> t.font.family >> t.font.pointSize >> t.bold
                >> t.italic;
            t.line = line;
            t.justify = Justify(justify);
            t.slot = slot;
            p.texts.push_back(std::move(t));
        }
        in >> n;
        for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
            PictureItem pic;
            qint32 line = 0;
            in >> line >> pic.x >> pic.width >> pic.height >> pic.image;
            pic.line = line;
            p.pictures.push_back(std::move(pic));
        }
        pf.pages.push_back(std::move(p));
    }
    // A failed read, or a page count that differs from the header, rejects the whole file.
    if (in.status() != QDataStream::Ok || pf.pages.size() != count)
        return bad();
    return pf;
}

void deleteReportFile(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

}  // namespace orv::report
