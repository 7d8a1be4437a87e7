#pragma once
// The registry calls the installer makes, over one hive file of this user:
// $XDG_CONFIG_HOME/Orvanel/registry (default ~/.config/Orvanel/registry).
//
// The hive is UTF-8 text: one section a key, headed by its full path in brackets
// ("[HKEY_LOCAL_MACHINE\software\Orvanel]"), then one line a value in the order the values
// were first set: "name"=type:data, where the type is sz, expand_sz, multi_sz (quoted strings
// apart by commas), dword, qword (decimal) or hex(N) (the bytes of any other type, or of a
// value whose bytes do not fit its type). Quote, backslash, CR and LF in names and strings are
// escaped with a backslash. Key and value names compare without regard to ASCII case and keep
// the spelling they were created with.
//
// The roots and the standard keys every system has (HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\
// Windows\CurrentVersion\Uninstall with its parents, HKEY_CURRENT_USER\Software) exist before
// the hive holds them, are written into it with their standard spelling once something is made
// below them, and cannot be deleted.
//
// Every call reads the hive anew under a shared lock (flock on "registry.lock" beside it);
// every change rewrites it under the exclusive lock through a temporary file renamed over it,
// so concurrent processes never lose each other's keys. A hive without any write permission
// bit is read-only for everyone: a handle asked for with write access is refused
// (ERROR_ACCESS_DENIED), reads work. A hive that cannot be parsed is never rewritten: reads
// find no key, changes fail with ERROR_BADDB, and its bytes stay as they are.

#include <cstdint>

typedef uint8_t BYTE;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef DWORD REGSAM;
typedef struct ZRegistryKeyHandle* HKEY;

// The predefined roots (pointer-sized, as the handles).
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Sub-key paths are NUL-terminated UTF-16 with "\" between names; an empty or null path
// names the key itself. Key names hold no control character.
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// Creates every missing key of the path (options, class and security are not used).
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some) with its values.
LONG RegDeleteKeyW(HKEY key, const char16_t* subKey);
// With a null data the size alone is given; a buffer smaller than the value gives
// ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// The handle needs KEY_SET_VALUE; a new value goes after the key's others, a set one keeps
// its place.
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey(HKEY key);
