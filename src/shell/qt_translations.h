#pragma once

class QCoreApplication;

// Loads Qt's own Chinese translations into the application, so that standard
// buttons and dialogs (message boxes, file dialogs) speak the program's
// language: 确定, 是, 否, 取消. False when they are not installed (Debian
// package qt6-translations-l10n); the program then runs with Qt's English.
bool InstallQtChineseTranslations(QCoreApplication *app);

// Makes Chinese (China) the default locale, so that calendars and dates that
// follow the locale read 十二月, 周一 and 2026/12/14 whatever the system language.
void UseChineseLocale();
