#pragma once

#include <QString>
#include <QTemporaryDir>

namespace brevanto {
class TCDM;
}

namespace brevanto::test {

// A fresh, empty database in a folder of its own, removed with the object. It is a copy of a
// template that is made once per schema version and shared by all test processes.
class TempDatabase final {
public:
    TempDatabase();

    [[nodiscard]] const QString& Path() const { return m_path; }
    [[nodiscard]] QString Folder() const { return m_dir.path(); }

    // Opens the data module on this database.
    void Open(TCDM& cdm) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The shared template file (made on first use).
QString TemplateDatabase();

} // namespace brevanto::test
