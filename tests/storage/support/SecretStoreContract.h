#pragma once

#include "storage/SecretStore.h"

namespace tavrin {

// What every SecretStore promises, checked with gtest expectations on accounts that
// start with the given prefix (so a real keyring's other items are left alone).
void expectSecretStoreContract(SecretStore& store, const QString& accountPrefix);

} // namespace tavrin
