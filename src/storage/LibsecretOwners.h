#pragma once

// GLib's headers use "signals" as a member name, which Qt defines as a macro.
#ifdef signals
#undef signals
#include <libsecret/secret.h>
#define signals Q_SIGNALS
#else
#include <libsecret/secret.h>
#endif

#include <memory>

namespace tavrin {

// Owners of what libsecret and GLib hand back, so no path forgets to free it.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};
struct GHashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct GObjectListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GHashTablePtr = std::unique_ptr<GHashTable, GHashTableUnref>;
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
// A list of object references, each released with the list.
using GObjectListPtr = std::unique_ptr<GList, GObjectListFree>;

} // namespace tavrin
