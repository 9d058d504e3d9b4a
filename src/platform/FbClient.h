#pragma once

#include <QString>
#include <ibase.h>

// The Firebird client library, loaded at run time so that a machine without it gets the
// program's own message instead of a loader error. Null members mean the library lacks them.
struct FbClient {
    decltype(&isc_create_database) create_database = nullptr;
    decltype(&isc_attach_database) attach_database = nullptr;
    decltype(&isc_detach_database) detach_database = nullptr;
    decltype(&isc_drop_database) drop_database = nullptr;
    decltype(&isc_database_info) database_info = nullptr;
    decltype(&isc_start_multiple) start_multiple = nullptr;
    decltype(&isc_commit_transaction) commit_transaction = nullptr;
    decltype(&isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&isc_dsql_execute_immediate) dsql_execute_immediate = nullptr;
    decltype(&fb_interpret) interpret = nullptr;
    decltype(&isc_service_attach) service_attach = nullptr;
    decltype(&isc_service_detach) service_detach = nullptr;
    decltype(&isc_service_start) service_start = nullptr;
    decltype(&isc_service_query) service_query = nullptr;
    decltype(&isc_get_client_version) client_version = nullptr;
    decltype(&fb_cancel_operation) cancel_operation = nullptr;

    // The loaded library, or null when none with every function above could be loaded.
    static const FbClient* Instance();

    // The server's own words for a failed call, one line per status entry.
    QString ErrorText(const ISC_STATUS* status) const;
};

// Points the embedded engine's lock files at a per-user folder unless the caller chose one (the
// default lock folder is shared by every user of the machine and often not writable), and the
// engine at a root of the program's own whose firebird.conf holds the settings the diaries rely
// on, unless FIREBIRD names one already. Call before the first use of the engine in the process.
void EnsureFirebirdEnvironment();
