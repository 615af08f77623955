#include "core/store/SearchIndex.h"

#include "core/store/BoardCounts.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SearchFields.h"
#include "core/store/SearchIndexWriter.h"
#include "core/store/SearchMatch.h"
#include "core/store/SqlQuery.h"
#include "core/store/SqliteDb.h"
#include "core/text/Windows1251.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <limits>

namespace brevanto {

Q_LOGGING_CATEGORY(lcSearch, "brevanto.search", QtWarningMsg)

namespace {

const QString kFileName = QStringLiteral("search.idx");
// A build in progress: searched only once it is complete and renamed.
const QString kBuildingSuffix = QStringLiteral(".new");
// Each batch is durable when committed, so that a build killed goes on from it.
const char* const kBuildPragmas = "pragma journal_mode = wal; pragma synchronous = normal;";
// The mark of a build that has copied nothing: below every message number.
constexpr qint64 kNothingBuilt = std::numeric_limits<qint64>::min();
// Older formats kept a second full copy of the texts and the trigrams' positions: rebuilt.
const QString kFormat = QStringLiteral("3");
constexpr qint64 kProgressStep = 2000;
constexpr qsizetype kTrigram = 3;
// The date key of a message without a date: after every dated one, newest first.
constexpr qint64 kNoDate = std::numeric_limits<qint64>::min();
// A walk may step over this many messages (of themes listed already, or of another author) for
// every one it checks before the full answer is read instead.
constexpr qint64 kWalkedPerChecked = 64;

// The candidates are always checked against the texts, so the trigram index keeps neither the
// text nor positions: only which messages hold each trigram of the folded subject and text.
void CreateSchema(SqliteDb& db)
{
    db.Exec("create table meta (key text primary key, value text);"
            "create table docs (id integer primary key, theme_id integer, date integer not null, author text,"
            " body blob);"
            "create virtual table fts using fts5(body, content='', detail='none',"
            " tokenize='trigram case_sensitive 1');"
            "create table pending (id integer primary key);");
    // Merging eight segments at a time instead of four rewrites each trigram's list fewer times
    // while a build adds every message.
    db.Exec("insert into fts (fts, rank) values ('automerge', 8);");
}

// The walk newest first reads docs by date, a page's hits by theme; made after a build's rows.
void CreateDocIndexes(SqliteDb& db)
{
    db.Exec("create index docs_date on docs (date); create index docs_theme on docs (theme_id);");
}

QVariant TextOrNull(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

qint64 DateKey(const QVariant& value)
{
    return value.isNull() ? kNoDate : value.toDateTime().toMSecsSinceEpoch();
}

SearchFields FieldsOf(const QVariant& subj, const QVariant& text)
{
    return {subj.isNull() ? std::nullopt : std::optional<QString>(subj.toString()),
            text.isNull() ? std::nullopt : std::optional<QString>(text.toString())};
}

// A phrase of the trigram query.
QString Quoted(const QString& run)
{
    return QLatin1Char('"') + QString(run).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The runs of a word that must occur literally (case aside) in a text it matches.
QStringList LiteralRuns(const QString& word, bool caseSensitive)
{
    if (!caseSensitive)
        return {word};
    QStringList runs;
    QString run;
    for (const QChar ch : word) {
        if (ch == u'%' || ch == u'_') {
            runs << run;
            run.clear();
        } else {
            run += ch;
        }
    }
    runs << run;
    return runs;
}

// The trigrams every match holds in its folded subject or text; empty when no word is long enough
// to narrow. The index keeps no positions, so a word's trigrams are asked for one by one.
QString CandidateQuery(const SearchCondition& condition)
{
    QStringList trigrams;
    QSet<QString> seen;
    for (const QString& word : condition.Words) {
        for (const QString& run : LiteralRuns(word, condition.CaseSensitive)) {
            const QString folded = FoldCase(run);
            for (qsizetype at = 0; at + kTrigram <= folded.size(); ++at) {
                const QString trigram = folded.mid(at, kTrigram);
                if (!seen.contains(trigram)) {
                    seen.insert(trigram);
                    trigrams << Quoted(trigram);
                }
            }
        }
    }
    return trigrams.join(QStringLiteral(" AND "));
}

// A nick equals an author as the database compares: trailing blanks do not count.
QString PadTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

bool AllWordsIn(const QString& text, const SearchCondition& condition)
{
    if (condition.CaseSensitive) {
        return std::all_of(condition.Words.cbegin(), condition.Words.cend(),
                           [&text](const QString& word) { return LikeAnywhere(text, word); });
    }
    const QString folded = FoldCase(text);
    return std::all_of(condition.Words.cbegin(), condition.Words.cend(),
                       [&folded](const QString& word) { return ContainsFolded(folded, word); });
}

// Whether the row's subject or text (packed in column body) holds every word.
bool RowMatches(const SqliteStatement& row, int body, const SearchCondition& condition)
{
    const SearchFields fields = UnpackSearchFields(row.Blob(body));
    if (fields.Text && AllWordsIn(*fields.Text, condition))
        return true;
    return fields.Subj && AllWordsIn(*fields.Subj, condition);
}

// The nick's test on docs, and its value, when the condition names one.
QString NickFilter(const SearchCondition& condition, QVariantList& values)
{
    if (!condition.Nick)
        return {};
    values << PadTrimmed(*condition.Nick);
    return QStringLiteral("rtrim(author, ' ') = ?");
}

bool Encodable(const SearchCondition& condition)
{
    bool encodable = !condition.Nick || win1251::Unencodable(*condition.Nick).isEmpty();
    for (const QString& word : condition.Words)
        encodable = encodable && win1251::Unencodable(word).isEmpty();
    return encodable;
}

QString BuildingPath(const QString& path)
{
    return path + kBuildingSuffix;
}

// A file and the two SQLite keeps beside it in WAL mode.
QStringList FilesOf(const QString& path)
{
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

QString MetaValue(SqliteDb& db, const char* key)
{
    SqliteStatement meta(db, "select value from meta where key = ?");
    meta.Bind({QString::fromLatin1(key)});
    return meta.Step() ? meta.Text(0) : QString();
}

// The count the database keeps when it keeps one: counting the rows reads the whole copy.
qint64 MessageCount(TCDM& cdm)
{
    const std::optional<qint64> kept = BoardCounts(cdm).Messages();
    return kept ? *kept : QueryValue(cdm, QStringLiteral("select count(*) from messages")).toLongLong();
}

// A build that runs to its end.
IndexBuildControl ReportingOnly(const IndexProgress& progress)
{
    IndexBuildControl control;
    control.Progress = progress;
    return control;
}

struct Hit final {
    qint64 Date = kNoDate;
    FoundMessage Message;
};

} // namespace

SearchIndex::SearchIndex(TCDM& cdm, QString folder)
    : cdm_(cdm)
    , folder_(std::move(folder))
    , log_(cdm)
{
    cdm_.itMain.SetEndObserver([this](bool committed) { TransactionEnded(committed); });
}

SearchIndex::~SearchIndex()
{
    cdm_.itMain.SetEndObserver({});
}

QString SearchIndex::FilePath() const
{
    return QDir(folder_).filePath(kFileName);
}

void SearchIndex::TransactionEnded(bool committed)
{
    if (!committed) {
        reread_ = true;
        return;
    }
    // Rows taken in from work rolled back since are read again first, whatever commits meanwhile.
    if (!db_ || reread_)
        return;
    try {
        db_->Exec("delete from pending");
    } catch (const SqliteError&) {
        reread_ = true;
    }
}

void SearchIndex::Close()
{
    db_.reset();
}

void SearchIndex::GiveUp(const Error& error)
{
    qCWarning(lcSearch, "The search index is not used for this search: %s", qUtf8Printable(error.Message()));
    // Closing drops what the file had not committed: the next search reads those rows again.
    Close();
    reread_ = true;
}

std::vector<FoundMessage> SearchIndex::Find(const SearchCondition& condition, const IndexProgress& progress)
{
    // A word the code page cannot hold fails as the statement fails.
    if (!Encodable(condition))
        return FindMessages(cdm_, condition);
    try {
        CatchUp(progress);
        try {
            return Hits(condition);
        } catch (const SqliteError&) {
            Rebuild(progress);
            return Hits(condition);
        }
    } catch (const Error& error) {
        // The index cannot be kept now (a full disk, a read-only folder, the database's side
        // failing): the statement answers.
        GiveUp(error);
    }
    return FindMessages(cdm_, condition);
}

std::unique_ptr<SearchResult> SearchIndex::Search(const SearchCondition& condition, const IndexProgress& progress,
                                                  SearchLimits limits)
{
    if (!Encodable(condition))
        return std::make_unique<SearchResult>(FindMessages(cdm_, condition));
    try {
        CatchUp(progress);
    } catch (const Error& error) {
        GiveUp(error);
        return std::make_unique<SearchResult>(FindMessages(cdm_, condition));
    }
    return std::make_unique<SearchResult>(*this, cdm_, condition, limits);
}

std::unique_ptr<SearchResult> SearchIndex::SearchIfBuilt(const SearchCondition& condition,
                                                         const IndexProgress& progress, SearchLimits limits)
{
    if (!Encodable(condition))
        return std::make_unique<SearchResult>(FindMessages(cdm_, condition));
    try {
        if (CaughtUp(progress))
            return std::make_unique<SearchResult>(*this, cdm_, condition, limits);
    } catch (const SqliteError&) {
        // A damaged file is built anew, as a missing one is.
    } catch (const Error& error) {
        GiveUp(error);
        return std::make_unique<SearchResult>(FindMessages(cdm_, condition));
    }
    Release();
    return nullptr;
}

void SearchIndex::CatchUp(const IndexProgress& progress)
{
    (void)BuildOrCatchUp(ReportingOnly(progress));
}

bool SearchIndex::BuildOrCatchUp(const IndexBuildControl& control)
{
    try {
        if (CaughtUp(control.Progress))
            return true;
    } catch (const SqliteError&) {
        // Damaged: built anew below.
    }
    if (!Build(control))
        return false;
    if (!CaughtUp(control.Progress))
        throw SqliteError(QStringLiteral("Поисковый индекс не принят после построения: ") + FilePath());
    return true;
}

void SearchIndex::Rebuild(const IndexProgress& progress)
{
    Close();
    const QString building = BuildingPath(FilePath());
    for (const QString& file : FilesOf(building))
        QFile::remove(file);
    (void)Build(ReportingOnly(progress));
    if (!CaughtUp(progress))
        throw SqliteError(QStringLiteral("Поисковый индекс не принят после построения: ") + FilePath());
}

void SearchIndex::Release()
{
    Close();
    reread_ = true;
}

SqliteDb& SearchIndex::Db()
{
    if (!db_)
        throw SqliteError(QStringLiteral("Поисковый индекс закрыт: ") + FilePath());
    return *db_;
}

bool SearchIndex::Usable()
{
    if (!db_) {
        if (!QFile::exists(FilePath()))
            return false;
        db_ = std::make_unique<SqliteDb>(FilePath());
        db_->Exec("pragma journal_mode = wal; pragma synchronous = normal;");
    }
    return Matches(*db_);
}

bool SearchIndex::Matches(SqliteDb& db)
{
    if (MetaValue(db, "format") != kFormat || MetaValue(db, "stamp") != log_.Stamp())
        return false;
    bool parsed = false;
    const qint64 applied = MetaValue(db, "last_seq").toLongLong(&parsed);
    // A database put back from an older copy has a log that ends before what was applied.
    return parsed && applied <= log_.LastSeq();
}

bool SearchIndex::CaughtUp(const IndexProgress& progress)
{
    if (log_.Ensure() || !Usable())
        return false;
    // Every entry still logged is applied, not only those numbered after the last one applied:
    // another connection's entry may commit after a newer one. Applied entries are trimmed once
    // committed, so the log holds little beyond what is new.
    const std::vector<LoggedChange> changes = log_.Entries();
    std::vector<int> ids;
    if (reread_) {
        SqliteStatement pending(*db_, "select id from pending");
        while (pending.Step())
            ids.push_back(static_cast<int>(pending.Int(0)));
    }
    for (const LoggedChange& change : changes)
        ids.push_back(change.MessageId);
    // A rollback while the rows are read (events run during a long catch-up) asks again.
    reread_ = false;
    if (!ids.empty()) {
        bool parsed = false;
        const qint64 applied = MetaValue(*db_, "last_seq").toLongLong(&parsed);
        db_->Exec("begin");
        Apply(ids, progress);
        SqliteStatement pending(*db_, "insert or ignore into pending (id) values (?)");
        for (const LoggedChange& change : changes)
            pending.Bind({change.MessageId}).Run();
        if (!changes.empty()) {
            SqliteStatement(*db_, "update meta set value = ? where key = 'last_seq'")
                .Bind({QString::number(std::max(parsed ? applied : 0, changes.back().Seq))})
                .Run();
        }
        db_->Exec("commit");
    }
    if (!checkedThisRun_) {
        // Once a run: rows written while the log was not kept would show here.
        SqliteStatement count(*db_, "select count(*) from docs");
        const qint64 indexed = count.Step() ? count.Int(0) : -1;
        if (indexed != MessageCount(cdm_))
            return false;
        checkedThisRun_ = true;
    }
    log_.Trim(changes);
    return true;
}
void SearchIndex::Apply(const std::vector<int>& ids, const IndexProgress& progress)
{
    SqlQuery row(cdm_.idMain);
    row.SetSQL(QStringLiteral("select theme_id, author, message_date, subj, text from messages where id = :ID"));
    SqliteStatement old(*db_, "select body from docs where id = ?");
    // The trigram index keeps no text: a row leaves it with the very text it was given.
    SqliteStatement unindex(*db_, "insert into fts (fts, rowid, body) values ('delete', ?, ?)");
    SqliteStatement remove(*db_, "delete from docs where id = ?");
    SqliteStatement insert(*db_, "insert into docs (id, theme_id, date, author, body) values (?, ?, ?, ?, ?)");
    SqliteStatement index(*db_, "insert into fts (rowid, body) values (?, ?)");
    // A long catch-up (a day of refreshes) reports as a rebuild does; a short one says nothing.
    const qint64 total = static_cast<qint64>(ids.size());
    const bool reporting = progress && total >= kProgressStep;
    if (reporting)
        progress(0, total);
    qint64 seen = 0;
    QSet<int> done;
    for (int id : ids) {
        if (reporting && ++seen % kProgressStep == 0)
            progress(seen, total);
        if (done.contains(id))
            continue;
        done.insert(id);
        old.Bind({id});
        if (old.Step()) {
            const QString indexed = IndexedText(UnpackSearchFields(old.Blob(0)));
            unindex.Bind({id, indexed}).Run();
            remove.Bind({id}).Run();
        }
        row.ParamByName(QStringLiteral("ID")).SetValue(id);
        const auto close = qScopeGuard([&row] { row.Close(); });
        row.Open();
        if (row.Eof())
            continue;
        const SearchFields fields = FieldsOf(row.Field(3), row.Field(4));
        insert.Bind({id, row.Field(0).isNull() ? QVariant() : QVariant(row.Field(0).toInt()), DateKey(row.Field(2)),
                     TextOrNull(row.Field(1)), PackSearchFields(fields)})
            .Run();
        index.Bind({id, IndexedText(fields)}).Run();
    }
    if (reporting)
        progress(total, total);
}

std::unique_ptr<SqliteDb> SearchIndex::ResumedBuild(const QString& building)
{
    // A complete file beside it has been caught up since, trimming entries the build would need.
    if (!QFile::exists(building) || QFile::exists(FilePath()))
        return nullptr;
    try {
        auto db = std::make_unique<SqliteDb>(building);
        db->Exec(kBuildPragmas);
        bool parsed = false;
        (void)MetaValue(*db, "built_to").toLongLong(&parsed);
        if (parsed && Matches(*db))
            return db;
    } catch (const SqliteError&) {
        // Damaged by a crash in the middle of a batch: started again.
    }
    return nullptr;
}

bool SearchIndex::TrimmedBeforeCopying(const IndexBuildControl& control)
{
    // Every row is copied after these entries were read: the new file needs none of them. The
    // shared transaction's own entries stay logged and are applied by the catch-up after the build.
    // A build stopped in between trims again what is logged then, as nothing is copied yet.
    const std::vector<LoggedChange> logged = log_.Entries();
    constexpr std::size_t kEntriesPerTrim = 20000;
    for (std::size_t at = 0; at < logged.size(); at += kEntriesPerTrim) {
        if (control.Stopping && control.Stopping())
            return false;
        const auto from = logged.begin() + static_cast<std::ptrdiff_t>(at);
        log_.Trim({from, from + static_cast<std::ptrdiff_t>(std::min(kEntriesPerTrim, logged.size() - at))});
    }
    return true;
}

std::unique_ptr<SqliteDb> SearchIndex::StartedBuild(const QString& building)
{
    for (const QString& file : FilesOf(building) + FilesOf(FilePath()))
        QFile::remove(file);
    auto db = std::make_unique<SqliteDb>(building);
    db->Exec("pragma page_size = 8192;");
    db->Exec(kBuildPragmas);
    CreateSchema(*db);
    const qint64 lastSeq = log_.LastSeq();
    db->Exec("begin");
    SqliteStatement meta(*db, "insert into meta (key, value) values (?, ?)");
    meta.Bind({QStringLiteral("format"), kFormat}).Run();
    meta.Bind({QStringLiteral("stamp"), log_.Stamp()}).Run();
    meta.Bind({QStringLiteral("last_seq"), QString::number(lastSeq)}).Run();
    meta.Bind({QStringLiteral("built_to"), QString::number(kNothingBuilt)}).Run();
    db->Exec("commit");
    return db;
}

bool SearchIndex::Build(const IndexBuildControl& control)
{
    Close();
    log_.Ensure();
    const QString path = FilePath();
    const QString building = BuildingPath(path);
    std::unique_ptr<SqliteDb> db = ResumedBuild(building);
    if (!db)
        db = StartedBuild(building);
    {
        qint64 mark = MetaValue(*db, "built_to").toLongLong();
        if (mark == kNothingBuilt && !TrimmedBeforeCopying(control))
            return false;
        const qint64 total = MessageCount(cdm_);
        qint64 done = [&db] {
            SqliteStatement count(*db, "select count(*) from docs");
            return count.Step() ? count.Int(0) : 0;
        }();
        if (control.Progress && done < total)
            control.Progress(done, total);
        SqliteStatement built(*db, "update meta set value = ? where key = 'built_to'");
        SqlQuery rows(cdm_.idMain);
        // In number order from the mark on: a batch read after the last one's rows are committed.
        rows.SetSQL(QStringLiteral("select first %1 id, theme_id, author, message_date, subj, text from messages"
                                   " where id > cast(:MARK as bigint) order by id")
                        .arg(std::max<qint64>(1, control.BatchRows)));
        for (bool more = true; more;) {
            qint64 copied = 0;
            bool stopped = false;
            db->Exec("begin");
            {
                rows.ParamByName(QStringLiteral("MARK")).SetValue(mark);
                const auto close = qScopeGuard([&rows] { rows.Close(); });
                rows.Open();
                // The rows are read, folded and compressed here while the file takes the ones before.
                SearchIndexWriter writer(*db);
                for (; !rows.Eof(); rows.Next()) {
                    if (control.Stopping && control.Stopping()) {
                        stopped = true;
                        break;
                    }
                    const int id = rows.Field(0).toInt();
                    const SearchFields fields = FieldsOf(rows.Field(4), rows.Field(5));
                    writer.Add({id, rows.Field(1).isNull() ? QVariant() : QVariant(rows.Field(1).toInt()),
                                DateKey(rows.Field(3)), TextOrNull(rows.Field(2)), PackSearchFields(fields),
                                IndexedText(fields)});
                    mark = id;
                    if (++copied % kProgressStep == 0 && control.Progress && done + copied < total)
                        control.Progress(done + copied, total);
                }
                writer.Finish();
            }
            built.Bind({QString::number(mark)}).Run();
            db->Exec("commit");
            done += copied;
            if (control.BatchCommitted)
                control.BatchCommitted();
            if (stopped)
                return false;
            more = copied >= control.BatchRows;
            if (more && control.Progress && done < total)
                control.Progress(done, total);
        }
        if (control.Progress)
            control.Progress(done, total);
        db->Exec("begin");
        CreateDocIndexes(*db);
        db->Exec("delete from meta where key = 'built_to'; commit;");
    }
    db.reset();
    if (!QFile::rename(building, path))
        throw SqliteError(QStringLiteral("Файл поискового индекса не записывается: ") + path);
    db_ = std::make_unique<SqliteDb>(path);
    db_->Exec("pragma journal_mode = wal; pragma synchronous = normal;");
    reread_ = false;
    checkedThisRun_ = true;
    return true;
}

std::optional<QVector<int>> SearchIndex::NewestThemes(const SearchCondition& condition, const QSet<int>& listed,
                                                      qsizetype count, WalkPosition& position, qint64 checkBudget)
{
    QVector<int> themes;
    if (count <= 0)
        return themes;
    const std::optional<QString> nick =
        condition.Nick ? std::optional<QString>(PadTrimmed(*condition.Nick)) : std::nullopt;
    // On from where the last walk stopped; messages of its date up to it were walked already.
    SqliteStatement rows(Db(), position.Started
                                   ? "select id, theme_id, date, author, body from docs where date <= ?"
                                     " order by date desc, id desc"
                                   : "select id, theme_id, date, author, body from docs order by date desc, id desc");
    if (position.Started)
        rows.Bind({position.Date});
    const qint64 walkBudget = checkBudget * kWalkedPerChecked;
    QSet<int> found;
    qint64 checked = 0;
    qint64 walked = 0;
    while (themes.size() < count && rows.Step()) {
        const qint64 id = rows.Int(0);
        const qint64 date = rows.Int(2);
        if (position.Started && date == position.Date && id >= position.Id)
            continue;
        if (++walked > walkBudget)
            return std::nullopt;
        // A theme listed already keeps its place: its older hits change nothing.
        const int theme = static_cast<int>(rows.Int(1));
        const bool candidate = !listed.contains(theme) && !found.contains(theme)
            && (!nick || (!rows.IsNull(3) && PadTrimmed(rows.Text(3)) == *nick));
        if (candidate) {
            if (++checked > checkBudget)
                return std::nullopt;
            if (RowMatches(rows, 4, condition)) {
                found.insert(theme);
                themes.append(theme);
            }
        }
        position = {true, date, id};
    }
    return themes;
}

std::vector<FoundMessage> SearchIndex::HitsOfThemes(const SearchCondition& condition, const QVector<int>& themeIds)
{
    std::vector<FoundMessage> hits;
    if (themeIds.isEmpty())
        return hits;
    QVariantList values;
    QStringList marks;
    for (int theme : themeIds) {
        values << theme;
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("select id, theme_id, body from docs where theme_id in (")
        + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    const QString nick = NickFilter(condition, values);
    if (!nick.isEmpty())
        sql += QStringLiteral(" and ") + nick;
    const QByteArray statement = sql.toUtf8();
    SqliteStatement rows(Db(), statement.constData());
    rows.Bind(values);
    while (rows.Step()) {
        if (RowMatches(rows, 2, condition))
            hits.push_back({static_cast<int>(rows.Int(0)), static_cast<int>(rows.Int(1))});
    }
    return hits;
}

std::vector<FoundMessage> SearchIndex::Hits(const SearchCondition& condition)
{
    const QString match = CandidateQuery(condition);
    QString sql = QStringLiteral("select id, theme_id, date, body from docs");
    QStringList filters;
    QVariantList values;
    if (!match.isEmpty()) {
        filters << QStringLiteral("id in (select rowid from fts where fts match ?)");
        values << match;
    }
    const QString nick = NickFilter(condition, values);
    if (!nick.isEmpty())
        filters << nick;
    if (!filters.isEmpty())
        sql += QStringLiteral(" where ") + filters.join(QStringLiteral(" and "));
    const QByteArray statement = sql.toUtf8();
    SqliteStatement candidates(Db(), statement.constData());
    candidates.Bind(values);
    std::vector<Hit> hits;
    while (candidates.Step()) {
        if (RowMatches(candidates, 3, condition))
            hits.push_back({candidates.Int(2),
                            {static_cast<int>(candidates.Int(0)), static_cast<int>(candidates.Int(1))}});
    }
    // Newest first; a message without a date after every dated one.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Date > b.Date; });
    std::vector<FoundMessage> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits)
        found.push_back(hit.Message);
    return found;
}

} // namespace brevanto
