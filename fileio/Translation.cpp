#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>

namespace {

std::atomic<const CTranslation*> g_pCurrent{nullptr};

// Where the build puts the compiled translations among the program's resources.
const char kProgramDirectory[] = ":/i18n";

} // namespace

CTranslation::CTranslation(const QLocale& locale)
    : m_pProgram(std::make_unique<QTranslator>()), m_pQt(std::make_unique<QTranslator>()), m_locale(locale),
      m_pPrevious(g_pCurrent.load())
{
    // quorlin_zh_CN.qm and the like; English, the language of the source texts, has none.
    m_bLoaded = m_pProgram->load(
        locale, QStringLiteral("quorlin"), QStringLiteral("_"), QString::fromLatin1(kProgramDirectory));
    g_pCurrent.store(this);
    Install();
}

CTranslation::~CTranslation()
{
    // The translators take themselves out of the application object as they go.
    g_pCurrent.store(m_pPrevious);
}

void CTranslation::Install() const
{
    if (!QCoreApplication::instance())
        return;
    // Debian's qt6-translations-l10n; without it Qt's own texts stay English. Only an
    // application object uses them, so a program without one (tcstool's commands that draw
    // nothing) never reads the file.
    if (m_bLoaded && !m_bQtLoadTried) {
        m_bQtLoadTried = true;
        static_cast<void>(m_pQt->load(m_locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    // The last installed is asked first: the program's own texts before Qt's.
    if (!m_pQt->isEmpty())
        QCoreApplication::installTranslator(m_pQt.get());
    if (!m_pProgram->isEmpty())
        QCoreApplication::installTranslator(m_pProgram.get());
}

const CTranslation* CTranslation::Current() { return g_pCurrent.load(); }

QString Translate(const char* context, const char* source)
{
    if (const CTranslation* pTranslation = g_pCurrent.load(); pTranslation && pTranslation->m_bLoaded) {
        // QTranslator::translate only reads what load() set up: any thread may ask.
        QString text = pTranslation->m_pProgram->translate(context, source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}
