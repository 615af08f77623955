#pragma once

class QCoreApplication;
class QTranslator;

namespace brevanto {

// Qt's own texts (the standard buttons, the edit fields' menus, the file dialog, the date picker)
// in the program's Russian on any desktop: Qt's Russian catalogue "qtbase_ru" from the Qt
// translations package, and the program's locale as the default one. Returns the installed
// translator, owned by app; null when the catalogue is missing (Qt's English texts stay).
QTranslator* InstallQtTranslations(QCoreApplication& app);

} // namespace brevanto
