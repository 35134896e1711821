/*
 * Reads, creates and writes an .xlsx package through libzip and pugixml. XlsxWorkbook starts a new
 * workbook from the texts of xlsx_new_parts.h, or open reads an existing file's content types,
 * relationships, workbook and styles and lists its sheets, keeping the zip open in Impl::source so
 * parts can be read later. save copies the source file into a temporary file beside the target,
 * and in it replaces only the parts marked dirty and the sheets that have an XlsxSheet object. It
 * drops the calculation chain once formulas were cleared and renames the temporary file over the
 * target. Impl's helpers keep relationship ids and part names unique as parts are added.
 */
#include "xlsx/xlsx_new_parts.h"
#include "xlsx/xlsx_package_impl.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <sys/stat.h>

using namespace xlsx::detail;

namespace {

// zip_error_t must be initialised from the code and finished afterwards; the message is copied
// into a QString before that.
QString ZipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

} // namespace

// Looks the part up without regard to case; zip_stat gives its uncompressed size, and the loop
// reads until that many bytes arrive. The error text is set only when a pointer is given; open
// passes none because it reports failures in its own words.
bool XlsxWorkbook::Impl::read(const QString &name, QByteArray *out, QString *error)
{
    const std::string n = Utf8(name);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t *f = nullptr;
    if (zip_stat(source, n.c_str(), ZIP_FL_NOCASE, &st) != 0
        || !(f = zip_fopen(source, n.c_str(), ZIP_FL_NOCASE))) {
        if (error)
            *error = QStringLiteral("工作簿“%1”缺少部件%2").arg(QDir::toNativeSeparators(sourcePath), name);
        return false;
    }
    out->resize(qsizetype(st.size));
    zip_int64_t done = 0;
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t got = zip_fread(f, out->data() + done, st.size - zip_uint64_t(done));
        // 0 means end of data and a negative value an error; both end the loop, and the size check
        // below reports the short read.
        if (got <= 0)
            break;
        done += got;
    }
    zip_fclose(f);
    if (done != zip_int64_t(st.size)) {
        if (error)
            *error = QStringLiteral("无法读取工作簿“%1”的部件%2").arg(QDir::toNativeSeparators(sourcePath), name);
        return false;
    }
    return true;
}

// Tries 1, 2, 3 and so on in the %1 of the pattern and returns the first name that is neither a
// zip entry nor any sheet's part name, both compared without case; "xl/styles%1.xml" gives
// "xl/styles1.xml" when that is free.
QString XlsxWorkbook::Impl::uniquePartName(const QString &pattern) const
{
    for (int i = 1;; ++i) {
        const QString name = pattern.arg(i);
        if (entryNames.contains(name.toLower()))
            continue;
        bool used = false;
        for (const Entry &e : sheets)
            used = used || e.partName.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

// Picks the lowest free rIdN: with rId1 and rId3 present, the new relationship gets rId2. Marking
// the part dirty makes save write it.
QString XlsxWorkbook::Impl::addRelationship(XmlPart &rels, const char *type, const QString &target)
{
    QSet<QString> ids;
    for (pugi::xml_node r : Children(rels.root(), "Relationship"))
        ids.insert(FromUtf8(r.attribute("Id").value()));
    QString id;
    for (int i = 1;; ++i) {
        id = QStringLiteral("rId%1").arg(i);
        if (!ids.contains(id))
            break;
    }
    pugi::xml_node r = rels.root().append_child(rels.n("Relationship").c_str());
    r.append_attribute("Id") = Utf8(id).c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = Utf8(target).c_str();
    rels.dirty = true;
    return id;
}

// Part names in this layer have no leading slash, but content-type overrides need one:
// "xl/styles.xml" is written as "/xl/styles.xml".
void XlsxWorkbook::Impl::addOverride(const QString &partName, const char *contentType)
{
    pugi::xml_node o = contentTypes.root().append_child(contentTypes.n("Override").c_str());
    o.append_attribute("PartName") = Utf8(QLatin1Char('/') + partName).c_str();
    o.append_attribute("ContentType") = contentType;
    contentTypes.dirty = true;
}

void XlsxWorkbook::Impl::removeOverride(const QString &partName)
{
    // The part name is compared without case, and every matching override is removed.
    for (pugi::xml_node o : Children(contentTypes.root(), "Override"))
        if (FromUtf8(o.attribute("PartName").value()).compare(QLatin1Char('/') + partName, Qt::CaseInsensitive) == 0) {
            contentTypes.root().remove_child(o);
            contentTypes.dirty = true;
        }
}

// Returns the prefix, with its colon, that the workbook root binds to the relationships namespace,
// such as "r:". When none is bound it declares the first unused one of "r", "rr", "rrr" and so on.
std::string XlsxWorkbook::Impl::relPrefix()
{
    pugi::xml_node root = workbook.root();
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0)
            return std::string(a.name() + 6) + ':';
    std::string prefix = "r";
    while (root.attribute(("xmlns:" + prefix).c_str()))
        prefix += 'r';
    root.append_attribute(("xmlns:" + prefix).c_str()) = kRelNs;
    return prefix + ':';
}

// A new workbook has no source zip to copy from, so every part is parsed from its template and
// marked dirty to make the first save write all of them.
XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Impl>())
{
    d->contentTypes.name = QStringLiteral("[Content_Types].xml");
    d->contentTypes.parse(kNewContentTypes);
    d->rootRels.name = QStringLiteral("_rels/.rels");
    d->rootRels.parse(kNewRootRels);
    d->workbook.name = d->workbookName;
    d->workbook.parse(kNewWorkbook);
    d->workbookRels.name = RelsPathOf(d->workbookName);
    d->workbookRels.parse(kNewWorkbookRels);
    d->styles.name = QStringLiteral("xl/styles.xml");
    d->styles.parse(kNewStyles);
    d->addRelationship(d->workbookRels, kStylesType, QStringLiteral("styles.xml"));
    d->addOverride(d->styles.name, kStylesContentType);
    for (XmlPart *p : {&d->contentTypes, &d->rootRels, &d->workbook, &d->workbookRels, &d->styles})
        p->dirty = true;
}

XlsxWorkbook::~XlsxWorkbook() = default;

// Everything is built in a fresh Impl and swapped in only on success, so a failed open leaves the
// current workbook as it was, and the fresh Impl's destructor discards the zip it opened.
bool XlsxWorkbook::open(const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) {
        // Not a zip, or a damaged one, is reported as not being an .xlsx workbook; other codes
        // show libzip's own message.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return fail(QStringLiteral("文件“%1”不是.xlsx格式的Excel工作簿").arg(shown));
        return fail(QStringLiteral("无法打开工作簿“%1”：%2").arg(shown, ZipErrorText(code)));
    }
    auto fresh = std::make_unique<Impl>();
    fresh->source = za;
    fresh->sourcePath = path;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Entry names are kept in lower case so that uniquePartName can test them without regard to
    // case.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *n = zip_get_name(za, zip_uint64_t(i), 0))
            fresh->entryNames.insert(FromUtf8(n).toLower());

    const QString notWorkbook = QStringLiteral("文件“%1”不是.xlsx格式的Excel工作簿").arg(shown);
    QByteArray data;
    fresh->contentTypes.name = QStringLiteral("[Content_Types].xml");
    if (!fresh->read(fresh->contentTypes.name, &data, nullptr) || !fresh->contentTypes.parse(data))
        return fail(notWorkbook);
    fresh->rootRels.name = QStringLiteral("_rels/.rels");
    if (!fresh->read(fresh->rootRels.name, &data, nullptr) || !fresh->rootRels.parse(data))
        return fail(notWorkbook);
    QString workbookName;
    // When several officeDocument relationships exist, the loop keeps the last one's target.
    for (pugi::xml_node r : Children(fresh->rootRels.root(), "Relationship"))
        if (std::strcmp(r.attribute("Type").value(), kOfficeDocumentType) == 0)
            workbookName = ResolveTarget(QString(), FromUtf8(r.attribute("Target").value()));
    if (workbookName.isEmpty())
        return fail(notWorkbook);
    fresh->workbookName = workbookName;
    fresh->workbook.name = workbookName;
    if (!fresh->read(workbookName, &data, nullptr) || !fresh->workbook.parse(data)
        || !IsNamed(fresh->workbook.root(), "workbook"))
        return fail(notWorkbook);
    fresh->workbookRels.name = RelsPathOf(workbookName);
    if (!fresh->read(fresh->workbookRels.name, &data, nullptr) || !fresh->workbookRels.parse(data))
        return fail(notWorkbook);

    // Targets in the workbook's relationships are resolved against the workbook's own folder.
    const QString dir = DirOf(workbookName);
    QHash<QString, QString> worksheetTargets;
    for (pugi::xml_node r : Children(fresh->workbookRels.root(), "Relationship")) {
        // External targets are not parts of the package and are skipped; of several styles
        // relationships, the first is used.
        if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        const QString target = ResolveTarget(dir, FromUtf8(r.attribute("Target").value()));
        const char *type = r.attribute("Type").value();
        if (std::strcmp(type, kWorksheetType) == 0)
            worksheetTargets.insert(FromUtf8(r.attribute("Id").value()), target);
        else if (std::strcmp(type, kStylesType) == 0 && fresh->styles.name.isEmpty())
            fresh->styles.name = target;
    }
    // Without a styles part a new one gets a free name; stylesNew defers its relationship and
    // override to save, which adds them only once the styles have changed.
    if (fresh->styles.name.isEmpty()) {
        fresh->styles.name = fresh->uniquePartName(dir + QStringLiteral("styles%1.xml"));
        fresh->styles.parse(kNewStyles);
        fresh->stylesNew = true;
    } else if (!fresh->read(fresh->styles.name, &data, error) || !fresh->styles.parse(data)) {
        return fail(QStringLiteral("无法读取工作簿“%1”的样式").arg(shown));
    }

    // The sheets element is required; each sheet element below it becomes an Entry in document
    // order, with no XlsxSheet loaded yet.
    pugi::xml_node sheetsNode = Child(fresh->workbook.root(), "sheets");
    if (!sheetsNode)
        return fail(notWorkbook);
    for (pugi::xml_node s : Children(sheetsNode, "sheet")) {
        Impl::Entry e;
        e.name = FromUtf8(s.attribute("name").value());
        // QHash::value gives an empty string for an id with no worksheet relationship, so such a
        // sheet gets no part name.
        e.partName = worksheetTargets.value(FromUtf8(PrefixedAttribute(s, "id").value()));
        e.element = s;
        fresh->sheets.push_back(std::move(e));
    }
    // Replacing d destroys the previous Impl, which discards its own zip.
    d = std::move(fresh);
    return true;
}

void XlsxWorkbook::setSheetCompression(int level)
{
    // The level applies to sheet parts only, clamped so that 0 gives 1 and 12 gives 9; the XML
    // parts are always written at level 6.
    d->sheetCompression = std::clamp(level, 1, 9);
}

bool XlsxWorkbook::save(const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    // A workbook with no sheets is refused before anything is written.
    if (d->sheets.empty())
        return fail(QStringLiteral("工作簿中没有工作表"));
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return fail(QStringLiteral("“%1”是一个文件夹").arg(shown));
    // The rename below would replace a file whatever its permissions say.
    if (target.exists() && !(target.permissions() & QFile::WriteOwner))
        return fail(QStringLiteral("工作簿“%1”是只读文件").arg(shown));

    // Parts that must change. The calculation chain names the cells holding
    // formulas; when some of them were cleared it is dropped, and the
    // spreadsheet application builds it again.
    QString calcChain;
    // When any loaded sheet dropped formulas, the relationship and override of the calculation
    // chain are removed here; the zip entry itself is deleted after the archive is opened.
    bool formulasDropped = false;
    for (const Impl::Entry &e : d->sheets)
        if (e.sheet && e.sheet->d->formulasDropped)
            formulasDropped = true;
    if (formulasDropped) {
        const QString dir = DirOf(d->workbookName);
        for (pugi::xml_node r : Children(d->workbookRels.root(), "Relationship"))
            if (std::strcmp(r.attribute("Type").value(), kCalcChainType) == 0) {
                calcChain = ResolveTarget(dir, FromUtf8(r.attribute("Target").value()));
                d->workbookRels.root().remove_child(r);
                d->workbookRels.dirty = true;
                d->removeOverride(calcChain);
                break;
            }
    }
    // The relationship target is the part name with the workbook's folder cut off, so it resolves
    // relative to the workbook. Clearing stylesNew keeps a second save from adding it again.
    if (d->stylesNew && d->styles.dirty) {
        d->addRelationship(d->workbookRels, kStylesType, d->styles.name.mid(DirOf(d->workbookName).size()));
        d->addOverride(d->styles.name, kStylesContentType);
        d->stylesNew = false;
    }
    // The first window of the workbook is shown, and so is every sheet written to.
    if (pugi::xml_node views = Child(d->workbook.root(), "bookViews"))
        if (pugi::xml_node view = Child(views, "workbookView"))
            if (view.attribute("visibility")) {
                // Removing the visibility attribute makes the window visible again.
                view.remove_attribute("visibility");
                d->workbook.dirty = true;
            }
    // A sheet's visibility is kept in the workbook XML, so a change to it makes the workbook part
    // be rewritten.
    for (const Impl::Entry &e : d->sheets)
        if (e.sheet && e.sheet->d->visibilityChanged)
            d->workbook.dirty = true;

    // The new workbook is built in a file beside the target, then renamed over it.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX.tmp"));
    // Auto-removal deletes the temporary file on every failed return; it is turned off only once
    // the rename at the end has moved the file to its target.
    temp.setAutoRemove(true);
    // The file lies in the target's own folder, so std::rename later stays within one file system.
    if (!temp.open())
        return fail(QStringLiteral("无法在“%1”中写入文件：%2")
                        .arg(QDir::toNativeSeparators(target.absolutePath()), temp.errorString()));
    const QString tempPath = temp.fileName();
    // An existing workbook is copied byte for byte in 1 MiB chunks; libzip then opens the copy and
    // keeps its unchanged entries as they are.
    const bool existing = d->source != nullptr;
    if (existing) {
        QFile src(d->sourcePath);
        if (!src.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown, src.errorString()));
        QByteArray chunk;
        // read returns an empty array both at the end and on an error, so the error state is
        // checked after the loop.
        while (!(chunk = src.read(1 << 20)).isEmpty())
            if (temp.write(chunk) != chunk.size())
                return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, temp.errorString()));
        if (src.error() != QFile::NoError)
            return fail(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown, src.errorString()));
    }
    // libzip opens the file by its name, so every copied byte must have reached the file first.
    if (!temp.flush())
        return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, temp.errorString()));

    int code = 0;
    // The copy is opened as an archive to change; a new workbook truncates the empty temporary
    // file.
    zip_t *za = zip_open(QFile::encodeName(tempPath).constData(), existing ? 0 : ZIP_TRUNCATE, &code);
    if (!za)
        return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, ZipErrorText(code)));
    // zip_discard drops all pending changes and frees the archive before the error is reported.
    auto zipFail = [&](const QString &what) {
        const QString text = QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, what);
        zip_discard(za);
        return fail(text);
    };

    // zip_source_buffer with freep 0 neither copies nor frees the text, which zip_close reads only
    // later; a std::list keeps earlier strings at their addresses while more are added.
    std::list<std::string> buffers;
    // zip_source_file also reads its file only at zip_close, and each QTemporaryFile deletes its
    // file when destroyed, so all of them live until save returns.
    std::vector<std::unique_ptr<QTemporaryFile>> sheetFiles;
    // Replaces the entry found without regard to case, or adds a new one, then sets deflate at the
    // given level. libzip takes over a source only on success, so on failure it is freed here; a
    // null source, from a failed zip_source_* call, fails at once.
    auto put = [&](const QString &name, zip_source_t *src, int level) -> bool {
        if (!src)
            return false;
        const std::string n = Utf8(name);
        zip_int64_t index = zip_name_locate(za, n.c_str(), ZIP_FL_NOCASE);
        if (index >= 0) {
            if (zip_file_replace(za, zip_uint64_t(index), src, ZIP_FL_ENC_UTF_8) != 0) {
                zip_source_free(src);
                return false;
            }
        } else {
            index = zip_file_add(za, n.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                return false;
            }
        }
        return zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) == 0;
    };
    // Clean parts are skipped and keep their copied bytes; in a new workbook all of them are
    // dirty.
    auto putXml = [&](XmlPart &part) -> bool {
        if (!part.dirty)
            return true;
        buffers.push_back(part.text());
        const std::string &b = buffers.back();
        return put(part.name, zip_source_buffer(za, b.data(), b.size(), 0), 6);
    };

    for (XmlPart *part : {&d->contentTypes, &d->rootRels, &d->workbook, &d->workbookRels, &d->styles})
        if (!putXml(*part))
            return zipFail(QString::fromLocal8Bit(zip_strerror(za)));
    // A sheet with no XlsxSheet object stays in the copy as it was; each loaded sheet is first
    // written to a temporary file of its own.
    for (Impl::Entry &e : d->sheets) {
        if (!e.sheet)
            continue;
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            return zipFail(file->errorString());
        if (!e.sheet->d->write(*file) || !file->flush())
            return zipFail(QStringLiteral("工作表“%1”：%2").arg(e.name, file->errorString()));
        if (!put(e.partName, zip_source_file(za, QFile::encodeName(file->fileName()).constData(), 0, 0),
                 d->sheetCompression))
            return zipFail(QString::fromLocal8Bit(zip_strerror(za)));
        sheetFiles.push_back(std::move(file));
    }
    // The relationship and override of the calculation chain were removed earlier; here its entry
    // leaves the archive.
    if (!calcChain.isEmpty()) {
        const zip_int64_t index = zip_name_locate(za, Utf8(calcChain).c_str(), ZIP_FL_NOCASE);
        if (index >= 0)
            zip_delete(za, zip_uint64_t(index));
    }
    // zip_close writes the archive; when it fails the archive stays open, so zipFail still
    // discards it.
    if (zip_close(za) != 0)
        return zipFail(QString::fromLocal8Bit(zip_strerror(za)));

    // A new file gets the permissions any new file gets; a rewritten one keeps its own.
    if (existing) {
        // The rewritten file keeps the source's permissions instead of the temporary file's
        // owner-only mode.
        QFile::setPermissions(tempPath, QFile::permissions(d->sourcePath));
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once; the
        // new file then gets 0666 minus the mask, as an ordinary new file would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(tempPath).constData(), 0666 & ~mask);
    }
    // The rename replaces the target in one step; when it fails, auto-removal deletes the
    // temporary file.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("无法保存工作簿“%1”：%2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    // The file now lives at the target path, so it must not be removed when temp is destroyed.
    temp.setAutoRemove(false);
    return true;
}
