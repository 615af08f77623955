#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace brevanto {

class TCDM;

// A picture's key in the index: its host and path as the caller normalised them.
struct PictureKey final {
    QString Host;
    QString Path;
};

// A row of the index older than the cache keeps pictures.
struct ExpiredPicture final {
    int Id = 0;
    QString FileName;
};

// The table IMAGES, the index of the picture cache. Every verb runs on a query of its own, so
// that it never disturbs a statement of the data module in use meanwhile. Nothing here commits.
class PictureIndex final {
public:
    explicit PictureIndex(TCDM& cdm);

    // The cached file's name; nullopt when the picture has no row or an empty name.
    [[nodiscard]] std::optional<QString> FileName(const PictureKey& key);
    void Remove(const PictureKey& key);
    // Rows loaded more than days days ago, read completely.
    [[nodiscard]] QList<ExpiredPicture> LoadedBefore(int days);
    void RemoveRows(const QList<int>& ids);
    // Whether a row names this file, ignoring letter case.
    [[nodiscard]] bool NameTaken(const QString& fileName);
    // Throws DbError, with DbError::DuplicateValue when the key has a row already.
    void Add(const PictureKey& key, const QString& fileName);
    // The picture is loaded again now: its row starts a new stay in the cache.
    void Touch(const PictureKey& key);

private:
    TCDM& cdm_;
};

} // namespace brevanto
