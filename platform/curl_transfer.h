#pragma once
// What the HTTP and FTP roads share of libcurl: a handle, and the sinks for an
// answer's bytes. Used inside the platform library only.

#include <QByteArray>

#include <curl/curl.h>

#include <cstddef>
#include <memory>

namespace ht::curl_transfer {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A new handle, the library set up once per process first; null when it cannot be.
Handle newHandle();

// An answer's bytes, kept up to `limit`.
struct CappedBody {
    QByteArray bytes;
    qint64 limit = 0;
    bool full = false;  // more came than the limit: the transfer was stopped
};

// CURLOPT_WRITEFUNCTION for a CappedBody: keeps what fits; past the limit the
// transfer stops (a write error) and `full` is set.
size_t keepCapped(char* data, size_t size, size_t count, void* body);

// CURLOPT_WRITEFUNCTION that takes every byte and keeps none.
size_t discard(char* data, size_t size, size_t count, void* unused);

// Whether a failed transfer's connection was dropped under it: sending or
// receiving failed on a connection that had been made.
bool connectionReset(CURLcode result);
// Whether a failed transfer never had a connection: the host's (or the
// proxy's) name did not resolve, or the host took no connection.
bool neverConnected(CURLcode result);

}  // namespace ht::curl_transfer
