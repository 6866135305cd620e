#pragma once
// The programs' texts in the user's language. The English texts in the code are the source
// texts; a translation compiled from resources/translations and built into the programs
// replaces them where it has them, chosen by the system's locale (LANG, LC_ALL, LC_MESSAGES,
// LANGUAGE). With no translation for that language everything stays English.

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

/// The translation of one language, in use from its construction to its destruction. The
/// latest one made is the one in use; destroying it brings back the one before (none: English).
class CTranslation {
public:
    /// Loads the programs' texts in the language of `locale`; with an application object, when
    /// there are those, also Qt's own texts (standard dialogs and buttons) from the system, so
    /// that a window is in one language. Installs them in the application object if there is
    /// one already.
    explicit CTranslation(const QLocale& locale = QLocale::system());
    ~CTranslation();
    CTranslation(const CTranslation&) = delete;
    CTranslation& operator=(const CTranslation&) = delete;

    /// Whether the programs' texts were found in that language.
    bool IsLoaded() const { return m_bLoaded; }

    /// Hands the translators to the application object, so that tr(),
    /// QCoreApplication::translate and Qt's own texts use them (Qt's are read from the system
    /// the first time). For an application object made after the translation was loaded.
    void Install() const;

    /// The translation in use; null for English.
    static const CTranslation* Current();

private:
    friend QString Translate(const char* context, const char* source);

    std::unique_ptr<QTranslator> m_pProgram;
    std::unique_ptr<QTranslator> m_pQt; ///< loaded when first installed
    QLocale m_locale;
    bool m_bLoaded = false;
    mutable bool m_bQtLoadTried = false;
    const CTranslation* m_pPrevious = nullptr;
};

/// `source`, an English text of the programs, in the user's language: what
/// QCoreApplication::translate(context, source) gives, also without an application object, as
/// for the reader's texts and tcstool's. Safe to call from any thread.
QString Translate(const char* context, const char* source);
