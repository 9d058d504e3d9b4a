/*
 * Picks the secret store at build time: the keychain store when built with it, else the null
 * store.
 */
#include "SecretStore.h"

#ifdef KVISTRA_HAVE_KEYCHAIN
#include "KeychainSecretStore.h"
#endif

std::shared_ptr<TSecretStore> CreateDesktopSecretStore()
{
#ifdef KVISTRA_HAVE_KEYCHAIN
    return std::make_shared<TKeychainSecretStore>();
#else
    return std::make_shared<TNullSecretStore>();
#endif
}
