#include "core/store/SearchIndex.h"

#include "core/store/BoardCounts.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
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

namespace brevanto {

Q_LOGGING_CATEGORY(lcSearch, "brevanto.search", QtWarningMsg)

namespace {

const QString kFileName = QStringLiteral("search.idx");
const QString kFormat = QStringLiteral("2");
// The format before the docs were indexed by date and theme; brought up to date in place.
const QString kPreviousFormat = QStringLiteral("1");
constexpr qint64 kProgressStep = 2000;
constexpr qsizetype kTrigram = 3;

void CreateSchema(SqliteDb& db)
{
    db.Exec("create table meta (key text primary key, value text);"
            "create table docs (id integer primary key, theme_id integer, date integer, author text, subj text,"
            " text text);"
            "create virtual table fts using fts5(subj, text, content='docs', content_rowid='id',"
            " tokenize='trigram');"
            "create table pending (id integer primary key);");
}

// The walk newest first reads docs by date (a message without a date after every dated one, as
// the database orders them descending); a page's hits are read by theme.
const char* const kDocIndexes[] = {
    "create index if not exists docs_date on docs (date)",
    "create index if not exists docs_theme on docs (theme_id)",
};

void CreateDocIndexes(SqliteDb& db)
{
    for (const char* sql : kDocIndexes)
        db.Exec(sql);
}

QVariant TextOrNull(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

QVariant DateOrNull(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toDateTime().toMSecsSinceEpoch());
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

// The trigram query every match must satisfy; empty when no word is long enough to narrow.
QString CandidateQuery(const SearchCondition& condition)
{
    QStringList phrases;
    for (const QString& word : condition.Words) {
        for (const QString& run : LiteralRuns(word, condition.CaseSensitive)) {
            if (run.size() >= kTrigram)
                phrases << Quoted(run);
        }
    }
    return phrases.join(QStringLiteral(" AND "));
}

// Characters whose case pairs the trigram index folds exactly as CONTAINING does.
bool FoldsAlike(QChar ch)
{
    const char16_t c = ch.unicode();
    return c < 0x80 || (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// Without case, words of three or more such characters are matched by the index exactly, each
// column on its own: nothing is left to check.
bool IndexMatchesExactly(const SearchCondition& condition)
{
    if (condition.CaseSensitive)
        return false;
    return std::all_of(condition.Words.cbegin(), condition.Words.cend(), [](const QString& word) {
        return word.size() >= kTrigram && std::all_of(word.cbegin(), word.cend(), FoldsAlike);
    });
}

// Every word in the text, or every word in the subject.
QString ExactQuery(const SearchCondition& condition)
{
    QStringList inText;
    QStringList inSubj;
    for (const QString& word : condition.Words) {
        inText << QStringLiteral("text : ") + Quoted(word);
        inSubj << QStringLiteral("subj : ") + Quoted(word);
    }
    return QStringLiteral("(") + inText.join(QStringLiteral(" AND ")) + QStringLiteral(") OR (")
        + inSubj.join(QStringLiteral(" AND ")) + QStringLiteral(")");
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

// Whether the row's subject (column subj) or text (the next column) holds every word.
bool RowMatches(const SqliteStatement& row, int subj, const SearchCondition& condition)
{
    const int text = subj + 1;
    if (!row.IsNull(text) && AllWordsIn(row.Text(text), condition))
        return true;
    return !row.IsNull(subj) && AllWordsIn(row.Text(subj), condition);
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
    std::optional<qint64> Date;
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

bool SearchIndex::Usable(const IndexProgress& progress)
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
    const QString format = value("format");
    if ((format != kFormat && format != kPreviousFormat) || value("stamp") != log_.Stamp())
        return false;
    bool parsed = false;
    const qint64 applied = value("last_seq").toLongLong(&parsed);
    // A database put back from an older copy has a log that ends before what was applied.
    if (!parsed || applied > log_.LastSeq())
        return false;
    if (format == kPreviousFormat)
        Migrate(progress);
    return true;
}

void SearchIndex::Migrate(const IndexProgress& progress)
{
    // Indexing the rows in place takes seconds on a large copy; rebuilding would take minutes.
    const qint64 total = std::size(kDocIndexes);
    qint64 done = 0;
    if (progress) {
        db_->SetProgressHandler([&progress, &done, total] { progress(done, total); });
        progress(done, total);
    }
    const auto quiet = qScopeGuard([this] { db_->SetProgressHandler({}); });
    db_->Exec("begin");
    for (const char* sql : kDocIndexes) {
        db_->Exec(sql);
        ++done;
    }
    SqliteStatement(*db_, "update meta set value = ? where key = 'format'").Bind({kFormat}).Run();
    db_->Exec("commit");
    if (progress)
        progress(done, total);
}

void SearchIndex::Ready(const IndexProgress& progress)
{
    if (log_.Ensure() || !Usable(progress)) {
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
    SqliteStatement old(*db_, "select subj, text from docs where id = ?");
    SqliteStatement unindex(*db_, "insert into fts (fts, rowid, subj, text) values ('delete', ?, ?, ?)");
    SqliteStatement remove(*db_, "delete from docs where id = ?");
    SqliteStatement insert(*db_, "insert into docs (id, theme_id, date, author, subj, text) values (?, ?, ?, ?, ?, ?)");
    SqliteStatement index(*db_, "insert into fts (rowid, subj, text) values (?, ?, ?)");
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
            const QVariant subj = old.IsNull(0) ? QVariant() : QVariant(old.Text(0));
            const QVariant text = old.IsNull(1) ? QVariant() : QVariant(old.Text(1));
            unindex.Bind({id, subj, text}).Run();
            remove.Bind({id}).Run();
        }
        row.ParamByName(QStringLiteral("ID")).SetValue(id);
        const auto close = qScopeGuard([&row] { row.Close(); });
        row.Open();
        if (row.Eof())
            continue;
        const QVariant subj = TextOrNull(row.Field(3));
        const QVariant text = TextOrNull(row.Field(4));
        insert.Bind({id, row.Field(0).isNull() ? QVariant() : QVariant(row.Field(0).toInt()),
                     DateOrNull(row.Field(2)), TextOrNull(row.Field(1)), subj, text})
            .Run();
        index.Bind({id, subj, text}).Run();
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
        SqliteStatement insert(db, "insert into docs (id, theme_id, date, author, subj, text) values (?, ?, ?, ?, ?, ?)");
        SqliteStatement index(db, "insert into fts (rowid, subj, text) values (?, ?, ?)");
        SqlQuery rows(cdm_.idMain);
        rows.SetSQL(QStringLiteral("select id, theme_id, author, message_date, subj, text from messages"));
        {
            const auto close = qScopeGuard([&rows] { rows.Close(); });
            rows.Open();
            qint64 done = 0;
            for (; !rows.Eof(); rows.Next()) {
                const int id = rows.Field(0).toInt();
                const QVariant subj = TextOrNull(rows.Field(4));
                const QVariant text = TextOrNull(rows.Field(5));
                insert.Bind({id, rows.Field(1).isNull() ? QVariant() : QVariant(rows.Field(1).toInt()),
                             DateOrNull(rows.Field(3)), TextOrNull(rows.Field(2)), subj, text})
                    .Run();
                index.Bind({id, subj, text}).Run();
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

std::optional<QVector<int>> SearchIndex::NewestThemes(const SearchCondition& condition, qsizetype count,
                                                      qint64 walkBudget)
{
    QVector<int> themes;
    if (count <= 0)
        return themes;
    // The nick is compared here, so that every row walked counts against the budget.
    const std::optional<QString> nick =
        condition.Nick ? std::optional<QString>(PadTrimmed(*condition.Nick)) : std::nullopt;
    SqliteStatement rows(Db(), "select theme_id, author, subj, text from docs order by date desc, id desc");
    QSet<int> listed;
    qint64 walked = 0;
    while (themes.size() < count && rows.Step()) {
        if (++walked > walkBudget)
            return std::nullopt;
        // A theme listed already keeps its place: its older hits change nothing.
        const int theme = static_cast<int>(rows.Int(0));
        if (listed.contains(theme))
            continue;
        if (nick && (rows.IsNull(1) || PadTrimmed(rows.Text(1)) != *nick))
            continue;
        if (!RowMatches(rows, 2, condition))
            continue;
        listed.insert(theme);
        themes.append(theme);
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
    QString sql = QStringLiteral("select id, theme_id, subj, text from docs where theme_id in (")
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
    const bool exact = IndexMatchesExactly(condition);
    const QString match = exact ? ExactQuery(condition) : CandidateQuery(condition);
    QString sql = exact ? QStringLiteral("select id, theme_id, date from docs")
                        : QStringLiteral("select id, theme_id, date, subj, text from docs");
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
        if (exact) {
            hits.push_back({candidates.IsNull(2) ? std::nullopt : std::optional<qint64>(candidates.Int(2)),
                            {static_cast<int>(candidates.Int(0)), static_cast<int>(candidates.Int(1))}});
            continue;
        }
        if (!RowMatches(candidates, 3, condition))
            continue;
        Hit hit;
        if (!candidates.IsNull(2))
            hit.Date = candidates.Int(2);
        hit.Message = {static_cast<int>(candidates.Int(0)), static_cast<int>(candidates.Int(1))};
        hits.push_back(hit);
    }
    // Newest first; a message without a date after every dated one.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.Date.has_value() != b.Date.has_value())
            return a.Date.has_value();
        return a.Date.value_or(0) > b.Date.value_or(0);
    });
    std::vector<FoundMessage> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits)
        found.push_back(hit.Message);
    return found;
}

} // namespace brevanto
