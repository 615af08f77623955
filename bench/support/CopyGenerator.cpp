/*
 * Generates a local copy of the forum from a seeded generator and keeps it in a cache folder set
 * at build time. CachedCopy builds the database once for each shape, schema and generator version,
 * and callers work on copies from CopyOfCachedCopy. Each build goes to a ".building" name and is
 * renamed only when complete, so an interrupted run leaves nothing that looks finished. The
 * indexed pair follows the same pattern in a folder beside the cached file.
 */
#include "CopyGenerator.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/Schema.h"
#include "core/store/SearchIndex.h"
#include "core/store/SettingsRow.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace brevanto::bench {

namespace {

const QStringList Words = {
    u"машина"_s,   u"двигатель"_s, u"колесо"_s,   u"дорога"_s,   u"масло"_s,    u"фильтр"_s,   u"подвеска"_s,
    u"тормоза"_s,  u"зимой"_s,     u"летом"_s,    u"сервис"_s,   u"гараж"_s,    u"ремонт"_s,   u"запчасти"_s,
    u"клапан"_s,   u"свечи"_s,     u"аккумулятор"_s, u"стартер"_s, u"генератор"_s, u"ремень"_s, u"кузов"_s,
    u"ржавчина"_s, u"покраска"_s,  u"шины"_s,     u"диски"_s,    u"бензин"_s,   u"дизель"_s,   u"расход"_s,
    u"пробег"_s,   u"километров"_s, u"по"_s,      u"на"_s,       u"в"_s,        u"и"_s,        u"что"_s,
    u"как"_s,      u"не"_s,        u"уже"_s,      u"ещё"_s,      u"очень"_s,    u"вчера"_s,    u"сегодня"_s,
    u"посоветуйте"_s, u"думаю"_s,  u"кажется"_s,  u"проверил"_s, u"поменял"_s,  u"заказал"_s,  u"стучит"_s,
    u"гудит"_s,    u"течёт"_s,     u"греется"_s,  u"заводится"_s, u"плохо"_s,   u"хорошо"_s,   u"Лунозерск"_s,
    u"трасса"_s,   u"пробка"_s,    u"ГИБДД"_s,    u"страховка"_s, u"салон"_s,   u"печка"_s,    u"кондиционер"_s,
    u"форум"_s,    u"ответ"_s,     u"вопрос"_s,   u"спасибо"_s,  u"коллеги"_s,  u"друзья"_s,   u"шумоизоляция"_s,
};

// 480 names: stem i % 12 followed by i / 12 + 1970, so i = 13 gives stems[1] with 1971, and the
// numbers run from 1970 to 2009.
const QStringList Authors = [] {
    const QStringList stems = {u"Иван"_s,  u"Пётр"_s,   u"Сергей"_s, u"Ольга"_s, u"Мария"_s, u"Алексей"_s,
                               u"Дмитрий"_s, u"Наталья"_s, u"Андрей"_s, u"Елена"_s, u"Виктор"_s, u"Юрий"_s};
    QStringList authors;
    for (int i = 0; i < 480; ++i)
        authors << stems[i % stems.size()] + QString::number(i / stems.size() + 1970);
    return authors;
}();

// A pool of Russian-like text to cut message bodies from, in Windows-1251.
QByteArray TextPool(std::mt19937& rng, int bytes)
{
    QString text;
    std::uniform_int_distribution<int> word(0, static_cast<int>(Words.size()) - 1);
    int sentence = 0;
    // Length is counted in characters; each word here encodes to one byte per character in
    // Windows-1251, so the pool has at least that many bytes and overshoots by at most one word
    // and its punctuation.
    while (text.size() < bytes) {
        QString w = Words[word(rng)];
        if (sentence == 0)
            w[0] = w[0].toUpper();
        text += w;
        // A sentence ends after more than 6 + (0..7) words, so 7 to 14; one draw in five over the
        // 70 words ends it with a question mark and a line break.
        if (++sentence > 6 + word(rng) % 8) {
            text += (word(rng) % 5 == 0) ? u"?\r\n"_s : u". "_s;
            sentence = 0;
        } else {
            text += u' ';
        }
    }
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

struct ActiveTheme {
    int root = 0;
    int target = 0;
    std::vector<int> ids;
    QString subj;
};

QString CacheFolder() { return QString::fromLocal8Bit(BREVANTO_BENCH_CACHE); }

// Part of the cache key: raise it when the generated data or the file's settings change.
constexpr int GeneratorVersion = 3;

const QString User = u"SYSDBA"_s;

} // namespace

QString RussianText(unsigned seed, int bytes)
{
    std::mt19937 rng(seed);
    QStringDecoder decoder("windows-1251");
    // The same seed gives the same text, and cutting the bytes before decoding leaves exactly
    // bytes characters.
    return decoder.decode(TextPool(rng, bytes).left(bytes));
}

void FillCopy(TCDM& cdm, const CopyShape& shape)
{
    std::mt19937 rng(shape.seed);
    // Bodies are slices of 400 to 1700 bytes starting at least 2000 bytes before the pool's end,
    // so a slice never runs past it.
    const QByteArray pool = TextPool(rng, 1 << 20);
    std::uniform_int_distribution<int> textLength(400, 1700);
    std::uniform_int_distribution<int> textStart(0, static_cast<int>(pool.size()) - 2000);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> step(20, 170);
    // Failures before a success at 1/30 average 29, so targets of 1 + that average 30 ids, the
    // root included.
    std::geometric_distribution<int> themeSize(1.0 / 30);
    std::uniform_int_distribution<int> author(0, static_cast<int>(Authors.size()) - 1);

    SqlQuery insert(cdm.idMain);
    insert.SQL() << u"INSERT INTO messages (ID, PARENT_ID, THEME_ID, AUTHOR, MESSAGE_DATE, SUBJ, TEXT, IS_ANSWER,"_s
                 << u"  READED, INTERESTED)"_s
                 << u"VALUES (:ID, :PARENT_ID, :THEME_ID, :AUTHOR, :DATE, :SUBJ, :TEXT, :IS_ANSWER, :READED, :INTERESTED)"_s;
    insert.Prepare();
    SqlParam& pId = insert.ParamByName(u"ID"_s);
    SqlParam& pParent = insert.ParamByName(u"PARENT_ID"_s);
    SqlParam& pTheme = insert.ParamByName(u"THEME_ID"_s);
    SqlParam& pAuthor = insert.ParamByName(u"AUTHOR"_s);
    SqlParam& pDate = insert.ParamByName(u"DATE"_s);
    SqlParam& pSubj = insert.ParamByName(u"SUBJ"_s);
    SqlParam& pText = insert.ParamByName(u"TEXT"_s);
    SqlParam& pIsAnswer = insert.ParamByName(u"IS_ANSWER"_s);
    SqlParam& pReaded = insert.ParamByName(u"READED"_s);
    SqlParam& pInterested = insert.ParamByName(u"INTERESTED"_s);

    // UTC spares a time-zone lookup per message; the stored value is the same wall-clock time.
    QDateTime date(QDate(2021, 1, 1), QTime(8, 0), Qt::UTC);
    // Each call moves the date on by 20 to 170 seconds, so rows get strictly rising dates in the
    // order they are put, the unsent ones last.
    const auto put = [&](int id, int parent, int theme, const QString& subj, bool readed, bool unsent) {
        date = date.addSecs(step(rng));
        // 2% of the themes are marked not interesting at the root, 0.2% of the answers below.
        const bool interested = parent == 0 ? percent(rng) >= 2 : (percent(rng) >= 1 || percent(rng) >= 20);
        // An answer is not interesting only when the first draw is 0 (1 in 100) and the second is
        // below 20 (1 in 5): 0.2% together.
        pId.SetValue(id);
        pParent.SetValue(parent);
        pTheme.SetValue(theme);
        pAuthor.SetValue(Authors[author(rng)]);
        pDate.SetValue(date);
        pSubj.SetValue(subj);
        pText.SetValue(pool.mid(textStart(rng), textLength(rng)));
        // IS_ANSWER holds "T" only for the unsent rows.
        pIsAnswer.SetValue(unsent ? u"T"_s : u"F"_s);
        pReaded.SetValue(readed ? u"T"_s : u"F"_s);
        pInterested.SetValue(interested ? u"T"_s : u"F"_s);
        insert.ExecSQL();
    };

    std::vector<ActiveTheme> active;
    // With the default shape, 1000000 - 100000 + 1 = 900001, so ids from 900001 up are unread.
    const int firstUnread = shape.messages - shape.unread + 1;
    for (int id = 1; id <= shape.messages; ++id) {
        const bool readed = id < firstUnread;
        // The first 300 messages each open a theme; after that a message opens one with a 3 in 100
        // chance, and otherwise answers an open theme picked at random.
        if (active.size() < 300 || percent(rng) < 3) {
            ActiveTheme theme{id, 1 + themeSize(rng), {id},
                              u"Тема %1: %2 и %3"_s.arg(id).arg(Words[id % Words.size()], Words[(id / 7) % Words.size()])};
            put(id, 0, id, theme.subj, readed, false);
            active.push_back(std::move(theme));
            continue;
        }
        std::uniform_int_distribution<size_t> pick(0, active.size() - 1);
        const size_t index = pick(rng);
        ActiveTheme& theme = active[index];
        std::uniform_int_distribution<size_t> parentPick(0, theme.ids.size() - 1);
        // Half the answers reply to the theme's latest message, making chains; the rest reply to
        // any message in it, making branches.
        const int parent = percent(rng) < 50 ? theme.ids.back() : theme.ids[parentPick(rng)];
        put(id, parent, theme.root, u"Re: "_s + theme.subj, readed, false);
        theme.ids.push_back(id);
        // A theme that reaches its target leaves the open list by moving the last entry into its
        // slot: constant time, but the order changes.
        if (static_cast<int>(theme.ids.size()) >= theme.target) {
            active[index] = std::move(active.back());
            active.pop_back();
        }
        if (id % 100000 == 0)
            cdm.itMain.Commit();
    }
    // Local, unsent work: new themes and answers, numbered below every server number.
    for (int i = 1; i <= shape.unsent; ++i) {
        // With the default shape, ids -2, -4 … -60; when i % 10 == 1 (i = 1, 11, 21), or when no
        // theme is open, the row starts a theme rooted at itself, and otherwise it answers the
        // latest message of open theme i % count.
        const int id = -2 * i;
        if (i % 10 == 1 || active.empty()) {
            put(id, 0, id, u"Новая тема %1"_s.arg(i), true, true);
        } else {
            const ActiveTheme& theme = active[static_cast<size_t>(i) % active.size()];
            put(id, theme.ids.back(), theme.root, u"Re: "_s + theme.subj, true, true);
        }
    }
    cdm.ispUpdateMessages.ExecProc();
    SettingsRow(cdm).SetLastId(shape.messages);
    cdm.itMain.Commit();
    // Visiting every record collects the old versions left by the load, as a sweep would,
    // so that the copy starts clean.
    (void)QueryValue(cdm, u"select count(*) from messages"_s);
    (void)QueryValue(cdm, u"select count(*) from messages_dirty_themes"_s);
    cdm.itMain.Commit();
}

QString CachedCopy(const CopyShape& shape)
{
    // The first 10 hex digits of the SHA-1 of the schema script are part of the key, so a changed
    // schema gives a new file name.
    const QByteArray schema =
        QCryptographicHash::hash(SchemaScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    // Each arg fills the lowest placeholder still open, so %1 to %6 take messages, unread, unsent,
    // seed, hash and version: copy-v3-1000000-100000-30-20240301-<hash>.gdb by default.
    const QString path = QDir(CacheFolder()).filePath(u"copy-v%6-%1-%2-%3-%4-%5.gdb"_s.arg(shape.messages)
                                                           .arg(shape.unread)
                                                           .arg(shape.unsent)
                                                           .arg(shape.seed)
                                                           .arg(QString::fromLatin1(schema))
                                                           .arg(GeneratorVersion));
    if (QFile::exists(path))
        return path;
    QDir().mkpath(CacheFolder());
    const QString building = path + u".building"_s;
    // A leftover from an interrupted build is removed before starting again.
    QFile::remove(building);
    CreateDatabase(building);
    {
        // A bulk load needs no forced writes; they are switched on again afterwards.
        Connection connection;
        connection.OpenSettingForcedWrites(building, User, QString(), false);
        connection.Close();
        TCDM cdm;
        cdm.Open(building, User, QString());
        FillCopy(cdm, shape);
        cdm.Close();
        connection.OpenSettingForcedWrites(building, User, QString(), true);
        connection.Close();
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot store the generated copy");
    return path;
}

void CopyOfCachedCopy(const CopyShape& shape, const QString& target)
{
    const QString source = CachedCopy(shape);
    // QFile::copy does not overwrite, hence the removal; owner read and write are then set
    // whatever the source's permissions.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy the generated copy");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

const QString IndexFileName = u"search.idx"_s;

// Opens the copy in folder with its index, for one piece of work on them.
void WithIndex(const QString& folder, const std::function<void(SearchIndex&)>& work)
{
    TCDM cdm;
    cdm.Open(QDir(folder).filePath(u"auto.gdb"_s), User, QString());
    {
        SearchIndex index(cdm, folder);
        work(index);
    }
    // The index trims the log of what it applied when the transaction commits.
    cdm.itMain.Commit();
    cdm.Close();
}

// The cached copy and its index, built once beside it.
QString CachedIndexedCopy(const CopyShape& shape)
{
    const QString folder = CachedCopy(shape) + u".indexed"_s;
    // The index file marks a finished folder, since the folder is built under a ".building" name
    // and renamed only after the index has caught up.
    if (QFile::exists(QDir(folder).filePath(IndexFileName)))
        return folder;
    const QString building = folder + u".building"_s;
    QDir(building).removeRecursively();
    QDir().mkpath(building);
    CopyOfCachedCopy(shape, QDir(building).filePath(u"auto.gdb"_s));
    WithIndex(building, [](SearchIndex& index) { index.CatchUp(); });
    QDir(folder).removeRecursively();
    if (!QDir().rename(building, folder))
        throw std::runtime_error("cannot store the indexed copy");
    return folder;
}

void CopyPair(const QString& source, const QString& targetFolder)
{
    // The database and its index are each overwritten and made owner read/write.
    for (const QString& name : {u"auto.gdb"_s, IndexFileName}) {
        const QString target = QDir(targetFolder).filePath(name);
        QFile::remove(target);
        if (!QFile::copy(QDir(source).filePath(name), target))
            throw std::runtime_error("cannot copy the indexed copy");
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

bool IndexBuilt(const QString& folder)
{
    bool built = false;
    WithIndex(folder, [&built](SearchIndex& index) {
        // Only whether SearchIfBuilt returns non-null matters; the search's result is not used.
        built = index.SearchIfBuilt(SearchCondition{.Words = {u"бенчмарк"_s}, .CaseSensitive = false, .Nick = std::nullopt}) != nullptr;
    });
    return built;
}

} // namespace

void CopyOfCachedIndexedCopy(const CopyShape& shape, const QString& targetFolder)
{
    CopyPair(CachedIndexedCopy(shape), targetFolder);
    if (IndexBuilt(targetFolder))
        return;
    // An index of a format this build no longer reads: made again.
    QDir(CachedCopy(shape) + u".indexed"_s).removeRecursively();
    CopyPair(CachedIndexedCopy(shape), targetFolder);
}

} // namespace brevanto::bench
