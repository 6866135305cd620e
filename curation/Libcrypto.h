#pragma once
// libcrypto, opened when the first digest is made instead of being linked. Loading it (its own
// relocations) costs about a millisecond of every start, and most of what tcstool and the viewer
// do never makes a digest. It is opened by the one name the dynamic loader would have opened it
// by, the soname of the library the build was configured with; never by a path taken from the
// environment or the working folder.

#include <openssl/evp.h>

#include <QString>

#include <stdexcept>

/// The functions of libcrypto that the record hash uses, with the types its headers give them.
struct CLibcrypto {
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestInit_ex) digestInit = nullptr;
    decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
};

/// libcrypto cannot be opened or lacks one of those functions; what() is the message, in the
/// user's language, naming the library.
class CLibcryptoError : public std::runtime_error {
public:
    explicit CLibcryptoError(const QString& message);
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

/// libcrypto's functions, opened on the first call of the process and kept open to its end;
/// safe to call from any thread. Throws CLibcryptoError when the library cannot be opened, at
/// that call and every later one.
const CLibcrypto& Libcrypto();
