#include "core/store/SearchIndex.h"

#include "core/store/BoardCounts.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SearchFields.h"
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

void SearchIndex::CatchUp(const IndexProgress& progress)
{
    try {
        Ready(progress);
    } catch (const SqliteError&) {
        Rebuild(progress);
    }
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
    SqliteStatement meta(*db_, "select value from meta where key = ?");
    const auto value = [&meta](const char* key) {
        meta.Bind({QString::fromLatin1(key)});
        return meta.Step() ? meta.Text(0) : QString();
    };
    if (value("format") != kFormat || value("stamp") != log_.Stamp())
        return false;
    bool parsed = false;
    const qint64 applied = value("last_seq").toLongLong(&parsed);
    // A database put back from an older copy has a log that ends before what was applied.
    return parsed && applied <= log_.LastSeq();
}

void SearchIndex::Ready(const IndexProgress& progress)
{
    if (log_.Ensure() || !Usable()) {
        Rebuild(progress);
        return;
    }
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
        const qint64 applied = [this] {
            SqliteStatement lastSeq(*db_, "select value from meta where key = 'last_seq'");
            return lastSeq.Step() ? lastSeq.Text(0).toLongLong() : 0;
        }();
        db_->Exec("begin");
        Apply(ids, progress);
        SqliteStatement pending(*db_, "insert or ignore into pending (id) values (?)");
        for (const LoggedChange& change : changes)
            pending.Bind({change.MessageId}).Run();
        if (!changes.empty()) {
            SqliteStatement(*db_, "update meta set value = ? where key = 'last_seq'")
                .Bind({QString::number(std::max(applied, changes.back().Seq))})
                .Run();
        }
        db_->Exec("commit");
    }
    if (!checkedThisRun_) {
        // Once a run: rows written while the log was not kept would show here.
        SqliteStatement count(*db_, "select count(*) from docs");
        const qint64 indexed = count.Step() ? count.Int(0) : -1;
        // The count the database keeps when it keeps one: counting the rows reads the whole copy.
        const std::optional<qint64> kept = BoardCounts(cdm_).Messages();
        const qint64 messages =
            kept ? *kept : QueryValue(cdm_, QStringLiteral("select count(*) from messages")).toLongLong();
        if (indexed != messages) {
            Rebuild(progress);
            return;
        }
        checkedThisRun_ = true;
    }
    log_.Trim(changes);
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

void SearchIndex::Rebuild(const IndexProgress& progress)
{
    Close();
    log_.Ensure();
    const QString path = FilePath();
    const QString building = path + QStringLiteral(".new");
    for (const QString& file : {building, path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    std::vector<LoggedChange> logged;
    {
        SqliteDb db(building);
        db.Exec("pragma journal_mode = off; pragma synchronous = off; pragma page_size = 8192;");
        CreateSchema(db);
        const qint64 total = QueryValue(cdm_, QStringLiteral("select count(*) from messages")).toLongLong();
        const qint64 lastSeq = log_.LastSeq();
        // Read before the rows, so that every entry trimmed below is in what is copied.
        logged = log_.Entries();
        db.Exec("begin");
        SqliteStatement insert(db, "insert into docs (id, theme_id, date, author, body) values (?, ?, ?, ?, ?)");
        SqliteStatement index(db, "insert into fts (rowid, body) values (?, ?)");
        SqlQuery rows(cdm_.idMain);
        rows.SetSQL(QStringLiteral("select id, theme_id, author, message_date, subj, text from messages"));
        {
            const auto close = qScopeGuard([&rows] { rows.Close(); });
            rows.Open();
            qint64 done = 0;
            for (; !rows.Eof(); rows.Next()) {
                const int id = rows.Field(0).toInt();
                const SearchFields fields = FieldsOf(rows.Field(4), rows.Field(5));
                insert.Bind({id, rows.Field(1).isNull() ? QVariant() : QVariant(rows.Field(1).toInt()),
                             DateKey(rows.Field(3)), TextOrNull(rows.Field(2)), PackSearchFields(fields)})
                    .Run();
                index.Bind({id, IndexedText(fields)}).Run();
                if (++done % kProgressStep == 0 && progress)
                    progress(done, total);
            }
            if (progress)
                progress(done, total);
        }
        CreateDocIndexes(db);
        SqliteStatement meta(db, "insert into meta (key, value) values (?, ?)");
        meta.Bind({QStringLiteral("format"), kFormat}).Run();
        meta.Bind({QStringLiteral("stamp"), log_.Stamp()}).Run();
        meta.Bind({QStringLiteral("last_seq"), QString::number(lastSeq)}).Run();
        // Rows changed by work not yet committed are read again should it be rolled back.
        SqliteStatement pending(db, "insert or ignore into pending (id) values (?)");
        for (const LoggedChange& change : logged)
            pending.Bind({change.MessageId}).Run();
        db.Exec("commit");
    }
    if (!QFile::rename(building, path))
        throw SqliteError(QStringLiteral("Файл поискового индекса не записывается: ") + path);
    db_ = std::make_unique<SqliteDb>(path);
    db_->Exec("pragma journal_mode = wal; pragma synchronous = normal;");
    reread_ = false;
    checkedThisRun_ = true;
    log_.Trim(logged);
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
