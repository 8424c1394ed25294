/*
 * Creates curl handles, supplies the write callbacks for received bytes and sorts transfer errors
 * by whether a connection had existed.
 */
#include "platform/curl_transfer.h"

#include <algorithm>

namespace ht::curl_transfer {

Handle newHandle()
{
    // A static initialiser runs once even with several threads; a failure is remembered, and later
    // calls return null handles too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return Handle(initialised ? curl_easy_init() : nullptr, &curl_easy_cleanup);
}

size_t keepCapped(char* data, size_t size, size_t count, void* body)
{
    auto* kept = static_cast<CappedBody*>(body);
    const qint64 room = kept->limit - kept->bytes.size();
    const qint64 given = qint64(size * count);
    kept->bytes.append(data, qsizetype(std::min(room, given)));
    // With room for 2 bytes and 5 given, 2 are kept and returning 0 makes curl abort. An exact fit
    // is not full.
    if (given > room) {
        kept->full = true;
        return 0;
    }
    return size * count;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

bool connectionReset(CURLcode result) { return result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR; }

bool neverConnected(CURLcode result)
{
    return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY
        || result == CURLE_COULDNT_CONNECT;
}

}  // namespace ht::curl_transfer
