#pragma once
// The interface of the HTTP module (http/), a shared library loaded on the first request so that
// Qt Network and the libraries it pulls in stay out of the process until the update check runs.

#include <QString>

namespace platform {

struct HttpReply {
    QString body;
    bool failed = false;  // a transport failure: errorCode and errorText say which
    int errorCode = 0;
    QString errorText;
};

// GET of the URL, waiting at most timeoutSeconds in a local event loop.
using HttpGetFunction = void (*)(const QString& url, int timeoutSeconds, HttpReply& reply);

inline constexpr char HttpModuleName[] = "vantirel_http";
inline constexpr char HttpGetSymbol[] = "vantirel_http_get";

}  // namespace platform
