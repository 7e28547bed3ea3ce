// WebView2.h includes "EventToken.h"; MinGW-w64 ships the same declarations (EventRegistrationToken)
// as <eventtoken.h>, and file names are case-sensitive here.
#pragma once
#include <eventtoken.h>
