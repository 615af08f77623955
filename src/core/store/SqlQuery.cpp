/*
 * Runs a Firebird statement through Firebird's interfaces on a connection's default transaction,
 * converting named parameters and QVariant values in and out. SyncText turns the line list into a
 * parsed statement and a parameter list whenever the text changes. Prepare asks the server for the
 * statement and records each output column's type and buffer offsets. Execute binds inputs, then
 * either opens a cursor or runs the statement once. Field decodes the current row straight out of
 * the one output buffer, so each fetch or execute overwrites what it returns.
 */
#include "core/store/SqlQuery.h"

#include "core/errors/EncodingError.h"
#include "core/store/Connection.h"
#include "core/store/DbError.h"
#include "core/store/FbApi.h"
#include "core/text/Windows1251.h"

#include <QDateTime>
#include <cstring>

using namespace Firebird;

namespace brevanto {

namespace {

constexpr unsigned CharSetNone = 0;
constexpr unsigned CharSetOctets = 1;
constexpr unsigned CharSetWin1251 = 52;
// Largest VARCHAR payload sent; BindInput rejects a longer text instead of truncating it.
constexpr unsigned MaxVarying = 32765;
// Size of each blob segment written in BindInput and of the read buffer in ReadBlob.
constexpr unsigned BlobSegment = 32768;
constexpr int BlobSubTypeText = 1;

// Copying rather than casting the pointer avoids relying on a message offset being aligned for T.
template <typename T>
T Load(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

// Builds the DbError thrown for misuse detected by this class rather than reported by the server.
DbError UsageError(const QString& text) { return DbError({}, text); }

ISC_TIMESTAMP EncodeTimestamp(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    ISC_TIMESTAMP ts;
    ts.timestamp_date = fb::Util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                               static_cast<unsigned>(d.day()));
    // Firebird counts time fractions in ten-thousandths of a second, so 250 ms is encoded as 2500;
    // DecodeTime divides by 10 to get milliseconds back.
    ts.timestamp_time = fb::Util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                               static_cast<unsigned>(t.second()),
                                               static_cast<unsigned>(t.msec()) * 10);
    return ts;
}

QDate DecodeDate(ISC_DATE date)
{
    unsigned y = 0, m = 0, d = 0;
    fb::Util()->decodeDate(date, &y, &m, &d);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

QTime DecodeTime(ISC_TIME time)
{
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    fb::Util()->decodeTime(time, &h, &m, &s, &fractions);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(fractions / 10));
}

// OCTETS columns stay raw bytes; every other character set, NONE included, is decoded as
// Windows-1251.
QVariant DecodeText(const char* data, qsizetype size, unsigned charSet)
{
    if (charSet == CharSetOctets)
        return QByteArray(data, size);
    return win1251::Decode(QByteArrayView(data, size));
}

// With scale 0 the integer type is kept: int for SHORT and LONG, qlonglong for INT64. A negative
// scale is applied by repeated division, so 12345 with scale -2 becomes the double 123.45.
QVariant ScaledInteger(qint64 value, int scale, bool wide)
{
    if (scale == 0)
        return wide ? QVariant(static_cast<qlonglong>(value)) : QVariant(static_cast<int>(value));
    double result = static_cast<double>(value);
    for (int i = 0; i < -scale; ++i)
        result /= 10;
    return result;
}

// Bool counts as an integer here, so true is sent as INT64 1.
bool IsIntegerType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// For example, 1 to 64 bytes give 64 and 65 bytes give 128; an empty text still gets 64, and the
// result is capped at MaxVarying.
unsigned VaryingLength(qsizetype bytes)
{
    // Rounded up, so that texts of similar length share one input layout.
    const auto length = static_cast<unsigned>(qMax<qsizetype>(bytes, 1));
    return qMin(MaxVarying, (length + 63) / 64 * 64);
}

} // namespace

// The destructor undoes this registration after releasing the Firebird handles.
SqlQuery::SqlQuery(Connection& connection) : m_connection(connection) { m_connection.Register(this); }

SqlQuery::~SqlQuery()
{
    try {
        Unprepare();
    } catch (const DbError&) {
        // Nothing to report from a destructor; the handles are released regardless.
    }
    m_connection.Unregister(this);
}

// Splits on newline, the same separator SyncText joins with, so the parsed text equals the string
// passed here.
void SqlQuery::SetSQL(const QString& sql) { m_sql = sql.split(u'\n'); }

// Reparses only when the lines differ from those last parsed, so repeated ParamByName calls keep
// values already set. A change unprepares and recreates every parameter with no value.
void SqlQuery::SyncText()
{
    if (m_parsed && m_sql == m_parsedLines)
        return;
    Unprepare();
    m_parsedLines = m_sql;
    m_statementText = ParseNamedParams(m_sql.join(u'\n'));
    m_params.clear();
    // One SqlParam per distinct name, in the same order as names, so a marker's index also selects
    // its parameter in BindInput.
    for (const QString& name : std::as_const(m_statementText.names))
        m_params.emplace_back(name);
    m_parsed = true;
}

SqlParam& SqlQuery::ParamByName(const QString& name)
{
    SyncText();
    // Compared upper-cased, matching how ParseNamedParams stores names, so "id" finds :ID.
    const QString key = name.toUpper();
    for (SqlParam& param : m_params) {
        if (param.Name() == key)
            return param;
    }
    throw UsageError(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

SqlParam& SqlQuery::Param(int index)
{
    SyncText();
    if (index < 0 || static_cast<size_t>(index) >= m_params.size())
        throw UsageError(QStringLiteral("Parameter index %1 out of range").arg(index));
    return m_params[static_cast<size_t>(index)];
}

int SqlQuery::ParamCount()
{
    SyncText();
    return static_cast<int>(m_params.size());
}

// Reports false as soon as the lines are edited, even though the old handle is only dropped by the
// next SyncText.
bool SqlQuery::Prepared() const { return m_statement != nullptr && m_parsed && m_sql == m_parsedLines; }

void SqlQuery::Prepare()
{
    // SyncText unprepares when the text changed, which leaves m_statement null so the statement is
    // prepared again below.
    SyncText();
    if (m_statement)
        return;
    IAttachment* attachment = m_connection.Handle();
    ITransaction* transaction = m_connection.DefaultTransaction().Handle();
    fb::Status& status = m_connection.Status();
    // Encoding happens before any server call, so a text the code page cannot hold fails without
    // reaching the database.
    const QByteArray text = win1251::EncodeOrThrow(m_statementText.sql);
    try {
        m_statement = attachment->prepare(&status, transaction, static_cast<unsigned>(text.size()), text.constData(),
                                          SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = m_statement->getType(&status);
        // Only these statement types get a cursor in Execute; every other statement is run once,
        // and any output values are read as a single row.
        m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_inMeta = m_statement->getInputMetadata(&status);
        m_outMeta = m_statement->getOutputMetadata(&status);
        const unsigned count = m_outMeta->getCount(&status);
        m_columns.clear();
        m_columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            const char* alias = m_outMeta->getAlias(&status, i);
            const char* field = m_outMeta->getField(&status, i);
            // The alias is preferred; the field name is used when the alias is null or empty.
            // Names are upper-cased for FieldIndex.
            column.name = QString::fromLatin1(alias && *alias ? alias : field).toUpper();
            column.type = m_outMeta->getType(&status, i);
            column.subType = m_outMeta->getSubType(&status, i);
            column.scale = m_outMeta->getScale(&status, i);
            column.charSet = m_outMeta->getCharSet(&status, i);
            column.length = m_outMeta->getLength(&status, i);
            column.offset = m_outMeta->getOffset(&status, i);
            column.nullOffset = m_outMeta->getNullOffset(&status, i);
            m_columns.push_back(column);
        }
        // Every fetch and every execute with output writes into this one buffer, laid out by
        // m_outMeta.
        m_outBuffer.assign(m_outMeta->getMessageLength(&status), 0);
    } catch (const FbException& e) {
        DbError error = fb::ToDbError(e);
        // Releases whatever was obtained so far, so m_statement is null and a later Prepare starts
        // over.
        FreeStatement();
        throw error;
    }
}

void SqlQuery::Unprepare()
{
    Close();
    FreeStatement();
}

// Also forgets the sending layout, so the next BindInput builds new metadata for the new
// statement. If free() throws, the handle is only released.
void SqlQuery::FreeStatement()
{
    fb::Release(m_sendMeta);
    fb::Release(m_inMeta);
    fb::Release(m_outMeta);
    m_sendSlots.clear();
    m_columns.clear();
    if (m_statement) {
        try {
            m_statement->free(&m_connection.Status());
            m_statement = nullptr;
        } catch (const FbException&) {
            fb::Release(m_statement);
        }
    }
}

// Marker i of the parsed text feeds input i of the statement; an input beyond the known markers is
// sent as NULL.
void SqlQuery::BindInput()
{
    fb::Status& status = m_connection.Status();
    const unsigned count = m_inMeta->getCount(&status);
    if (count == 0)
        return;
    const auto valueOf = [this](unsigned i) -> const QVariant& {
        static const QVariant null;
        if (i < static_cast<unsigned>(m_statementText.markers.size()))
            return m_params[static_cast<size_t>(m_statementText.markers[static_cast<int>(i)])].Value();
        return null;
    };

    // The layout sent follows the values (Firebird converts them to the parameters' types),
    // except that blobs are always made here.
    std::vector<InputSlot> layout(count);
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& value = valueOf(i);
        InputSlot& slot = layout[i];
        slot.type = m_inMeta->getType(&status, i);
        slot.length = m_inMeta->getLength(&status, i);
        slot.subType = m_inMeta->getSubType(&status, i);
        slot.scale = m_inMeta->getScale(&status, i);
        slot.charSet = m_inMeta->getCharSet(&status, i);
        // Blobs keep the declared type, and their bytes are written below; a null value keeps the
        // declared layout, since only its null flag is set.
        if (value.isNull() || slot.type == SQL_BLOB) {
            if (slot.type == SQL_BLOB && !value.isNull())
                texts[i] = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                   : win1251::EncodeOrThrow(value.toString());
            continue;
        }
        // For every other value the slot describes the value itself, not the column, and the
        // server converts it to the parameter's declared type.
        slot.subType = 0;
        slot.scale = 0;
        slot.charSet = 0;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            slot.type = SQL_TIMESTAMP;
            slot.length = sizeof(ISC_TIMESTAMP);
            break;
        case QMetaType::QDate:
            slot.type = SQL_TYPE_DATE;
            slot.length = sizeof(ISC_DATE);
            break;
        case QMetaType::QTime:
            slot.type = SQL_TYPE_TIME;
            slot.length = sizeof(ISC_TIME);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            slot.type = SQL_DOUBLE;
            slot.length = sizeof(double);
            break;
        default:
            if (IsIntegerType(value)) {
                slot.type = SQL_INT64;
                slot.length = sizeof(ISC_INT64);
            } else {
                const bool bytes = value.typeId() == QMetaType::QByteArray;
                texts[i] = bytes ? value.toByteArray() : win1251::EncodeOrThrow(value.toString());
                if (texts[i].size() > static_cast<qsizetype>(MaxVarying))
                    throw UsageError(QStringLiteral("Value of parameter %1 is too long").arg(i + 1));
                slot.type = SQL_VARYING;
                slot.length = VaryingLength(texts[i].size());
                slot.charSet = bytes ? CharSetNone : CharSetWin1251;
            }
        }
    }

    // Metadata is rebuilt only when some slot differs from the last call. Binding texts of 10 and
    // then 20 bytes reuses one layout, since both round to 64.
    if (!m_sendMeta || layout != m_sendSlots) {
        fb::Release(m_sendMeta);
        IMetadataBuilder* builder = nullptr;
        try {
            builder = m_inMeta->getBuilder(&status);
            for (unsigned i = 0; i < count; ++i) {
                builder->setType(&status, i, layout[i].type);
                builder->setLength(&status, i, layout[i].length);
                builder->setSubType(&status, i, layout[i].subType);
                builder->setScale(&status, i, layout[i].scale);
                builder->setCharSet(&status, i, layout[i].charSet);
            }
            m_sendMeta = builder->getMetadata(&status);
            fb::Release(builder);
            m_sendOffsets.resize(count);
            m_sendNullOffsets.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                m_sendOffsets[i] = m_sendMeta->getOffset(&status, i);
                m_sendNullOffsets[i] = m_sendMeta->getNullOffset(&status, i);
            }
            m_inBuffer.assign(m_sendMeta->getMessageLength(&status), 0);
        } catch (const FbException& e) {
            fb::Release(builder);
            throw fb::ToDbError(e);
        }
        // Recorded only after the build has succeeded.
        m_sendSlots = layout;
    }

    IAttachment* attachment = m_connection.Handle();
    ITransaction* transaction = m_connection.DefaultTransaction().Handle();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& value = valueOf(i);
        unsigned char* data = m_inBuffer.data() + m_sendOffsets[i];
        unsigned char* nullFlag = m_inBuffer.data() + m_sendNullOffsets[i];
        if (value.isNull()) {
            // -1 in the null flag marks SQL NULL; the data bytes are not touched.
            Store<ISC_SHORT>(nullFlag, -1);
            continue;
        }
        Store<ISC_SHORT>(nullFlag, 0);
        switch (layout[i].type) {
        case SQL_BLOB: {
            ISC_QUAD id{};
            IBlob* blob = nullptr;
            try {
                // The blob is created in the default transaction and written in BlobSegment-sized
                // pieces; only its id goes into the message.
                blob = attachment->createBlob(&status, transaction, &id, 0, nullptr);
                const QByteArray& bytes = texts[i];
                for (qsizetype pos = 0; pos < bytes.size(); pos += BlobSegment) {
                    const auto size = static_cast<unsigned>(qMin<qsizetype>(BlobSegment, bytes.size() - pos));
                    blob->putSegment(&status, size, bytes.constData() + pos);
                }
                blob->close(&status);
                blob = nullptr;
            } catch (const FbException& e) {
                fb::Release(blob);
                throw fb::ToDbError(e);
            }
            Store(data, id);
            break;
        }
        case SQL_TIMESTAMP:
            Store(data, EncodeTimestamp(value.toDateTime()));
            break;
        case SQL_TYPE_DATE:
            // Dates and times reuse EncodeTimestamp and keep only the half they need; the fixed
            // midnight or 2000-01-01 half is discarded.
            Store(data, EncodeTimestamp(QDateTime(value.toDate(), QTime(0, 0))).timestamp_date);
            break;
        case SQL_TYPE_TIME:
            Store(data, EncodeTimestamp(QDateTime(QDate(2000, 1, 1), value.toTime())).timestamp_time);
            break;
        case SQL_DOUBLE:
            Store(data, value.toDouble());
            break;
        case SQL_INT64:
            Store<ISC_INT64>(data, value.toLongLong());
            break;
        default: {
            const QByteArray& bytes = texts[i];
            // VARCHAR data is a two-byte length followed by the bytes. BindInput already rejected
            // texts over MaxVarying, and the slot length is never below the text size.
            Store<ISC_USHORT>(data, static_cast<ISC_USHORT>(bytes.size()));
            std::memcpy(data + sizeof(ISC_USHORT), bytes.constData(), static_cast<size_t>(bytes.size()));
        }
        }
    }
}

void SqlQuery::Execute(bool openCursor)
{
    Prepare();
    // Any previous cursor is closed first, so Eof stays true until this run sets it.
    Close();
    ITransaction* transaction = m_connection.DefaultTransaction().Handle();
    BindInput();
    fb::Status& status = m_connection.Status();
    // With no inputs, BindInput returns before building anything, and null metadata and a null
    // buffer are passed.
    IMessageMetadata* inMeta = m_inBuffer.empty() || !m_sendMeta ? nullptr : m_sendMeta;
    unsigned char* inBuffer = inMeta ? m_inBuffer.data() : nullptr;
    try {
        if (m_isSelect) {
            m_cursor = m_statement->openCursor(&status, transaction, inMeta, inBuffer, m_outMeta, 0);
            m_open = true;
            if (openCursor) {
                FetchRow();
            } else {
                // ExecSQL on a select opens the cursor and closes it at once, without fetching a
                // row.
                Close();
            }
        } else {
            const bool hasOutput = !m_columns.empty();
            m_statement->execute(&status, transaction, inMeta, inBuffer, hasOutput ? m_outMeta : nullptr,
                                 hasOutput ? m_outBuffer.data() : nullptr);
            // A non-select with output columns has already filled m_outBuffer. Open exposes it as
            // one row with m_cursor null, and Next then ends it.
            m_open = openCursor;
            m_eof = !openCursor || !hasOutput;
        }
    } catch (const FbException& e) {
        DbError error = fb::ToDbError(e);
        Close();
        throw error;
    }
}

void SqlQuery::Open() { Execute(true); }

void SqlQuery::ExecSQL() { Execute(false); }

void SqlQuery::FetchRow()
{
    // Any result other than RESULT_OK, including the end of the rows, sets Eof.
    const int result = m_cursor->fetchNext(&m_connection.Status(), m_outBuffer.data());
    m_eof = result != IStatus::RESULT_OK;
}

void SqlQuery::Next()
{
    // Ignored when the query is closed or at its end.
    if (!m_open || m_eof)
        return;
    if (!m_cursor) {
        m_eof = true; // the single row of an executed statement
        return;
    }
    try {
        FetchRow();
    } catch (const FbException& e) {
        DbError error = fb::ToDbError(e);
        Close();
        throw error;
    }
}

void SqlQuery::Close()
{
    // Eof is set even without a cursor, so a closed query reads every field as null.
    m_open = false;
    m_eof = true;
    if (!m_cursor)
        return;
    try {
        m_cursor->close(&m_connection.Status());
        m_cursor = nullptr;
    } catch (const FbException&) {
        // The cursor is gone with its transaction or attachment; only the handle is left.
        fb::Release(m_cursor);
    }
}

int SqlQuery::FieldCount()
{
    // Preparing is enough to know the columns; no row needs to be fetched.
    Prepare();
    return static_cast<int>(m_columns.size());
}

QString SqlQuery::FieldName(int index)
{
    Prepare();
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size())
        throw UsageError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_columns[static_cast<size_t>(index)].name;
}

int SqlQuery::FieldIndex(const QString& name)
{
    Prepare();
    const QString key = name.toUpper();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == key)
            return static_cast<int>(i);
    }
    return -1;
}

QVariant SqlQuery::FieldByName(const QString& name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw UsageError(QStringLiteral("Field \"%1\" not found").arg(name));
    return Field(index);
}

QVariant SqlQuery::Field(int index)
{
    // Field does not prepare. Before Prepare, m_columns is empty and every index throws.
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size())
        throw UsageError(QStringLiteral("Field index %1 out of range").arg(index));
    if (!m_open || m_eof)
        return {};
    const Column& column = m_columns[static_cast<size_t>(index)];
    const unsigned char* data = m_outBuffer.data() + column.offset;
    // A nonzero null flag means SQL NULL.
    if (Load<ISC_SHORT>(m_outBuffer.data() + column.nullOffset) != 0)
        return {};
    switch (column.type) {
    case SQL_TEXT: {
        const auto* text = reinterpret_cast<const char*>(data);
        qsizetype size = column.length;
        // CHAR padding is trimmed from the end: zero bytes for OCTETS, spaces otherwise. For
        // example, "AB  " in CHAR(4) becomes "AB".
        const char pad = column.charSet == CharSetOctets ? '\0' : ' ';
        while (size > 0 && text[size - 1] == pad)
            --size;
        return DecodeText(text, size, column.charSet);
    }
    case SQL_VARYING:
        return DecodeText(reinterpret_cast<const char*>(data) + sizeof(ISC_USHORT), Load<ISC_USHORT>(data),
                          column.charSet);
    case SQL_SHORT:
        return ScaledInteger(Load<ISC_SHORT>(data), column.scale, false);
    case SQL_LONG:
        return ScaledInteger(Load<ISC_LONG>(data), column.scale, false);
    case SQL_INT64:
        return ScaledInteger(Load<ISC_INT64>(data), column.scale, true);
    case SQL_FLOAT:
        return static_cast<double>(Load<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Load<double>(data);
    case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(data);
        return QDateTime(DecodeDate(ts.timestamp_date), DecodeTime(ts.timestamp_time));
    }
    case SQL_TYPE_DATE:
        return DecodeDate(Load<ISC_DATE>(data));
    case SQL_TYPE_TIME:
        return DecodeTime(Load<ISC_TIME>(data));
    case SQL_BOOLEAN:
        return Load<FB_BOOLEAN>(data) != FB_FALSE;
    case SQL_BLOB:
        return ReadBlob(data, column);
    default:
        throw UsageError(QStringLiteral("Field \"%1\" has an unsupported type %2").arg(column.name).arg(column.type));
    }
}

// Reads the whole blob in the default transaction. RESULT_SEGMENT means only part of a segment fit
// the buffer, so that piece is appended and reading continues. Any other result stops the loop.
// Text subtype is decoded as Windows-1251; other subtypes stay bytes.
QVariant SqlQuery::ReadBlob(const unsigned char* id, const Column& column)
{
    fb::Status& status = m_connection.Status();
    ISC_QUAD quad = Load<ISC_QUAD>(id);
    IBlob* blob = nullptr;
    QByteArray bytes;
    try {
        blob = m_connection.Handle()->openBlob(&status, m_connection.DefaultTransaction().Handle(), &quad, 0, nullptr);
        char buffer[BlobSegment];
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(&status, sizeof buffer, buffer, &length);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(buffer, length);
        }
        blob->close(&status);
        blob = nullptr;
    } catch (const FbException& e) {
        fb::Release(blob);
        throw fb::ToDbError(e);
    }
    if (column.subType == BlobSubTypeText)
        return win1251::Decode(bytes);
    return bytes;
}

} // namespace brevanto
