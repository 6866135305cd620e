#include "Libcrypto.h"

#include "Translation.h"

#include <dlfcn.h>

#include <mutex>

CLibcryptoError::CLibcryptoError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

struct COpened {
    CLibcrypto functions;
    QString error; ///< empty when every function was found
};

QString OpenError(const char* soname)
{
    const char* cause = dlerror();
    return Translate("Curation", "cannot open %1, the library that computes SHA-256 digests: %2")
        .arg(QString::fromUtf8(soname), QString::fromLocal8Bit(cause ? cause : "?"));
}

template <typename Function> bool Find(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

COpened Open(const char* soname)
{
    COpened opened;
    // RTLD_NOW: a library that lacks something is refused here, not in the middle of a digest.
    // RTLD_LOCAL: its names resolve nothing of any other library's.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        opened.error = OpenError(soname);
        return opened;
    }
    CLibcrypto& f = opened.functions;
    if (!Find(library, "EVP_sha256", &f.sha256) || !Find(library, "EVP_MD_CTX_new", &f.newContext) ||
        !Find(library, "EVP_MD_CTX_free", &f.freeContext) || !Find(library, "EVP_DigestInit_ex", &f.digestInit) ||
        !Find(library, "EVP_DigestUpdate", &f.digestUpdate) || !Find(library, "EVP_DigestFinal_ex", &f.digestFinal) ||
        !Find(library, "EVP_Digest", &f.digest)) {
        opened.error = OpenError(soname);
        opened.functions = {};
        dlclose(library);
    }
    return opened;
}

} // namespace

const CLibcrypto& Libcrypto()
{
    static std::once_flag once;
    static COpened opened;
    // Nothing is thrown inside call_once: the outcome, either way, is kept for every caller.
    std::call_once(once, [] { opened = Open(QUORLIN_LIBCRYPTO_SONAME); });
    if (!opened.error.isEmpty())
        throw CLibcryptoError(opened.error);
    return opened.functions;
}
