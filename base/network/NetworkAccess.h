#pragma once
// The program's one Qt network access object, owned by the GUI thread, and
// the errors made from failed replies.

#include <QList>

#include "base/core/VNError.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

// The process-wide network access object; null before start-up creates it
// and after the end of the run. GUI thread only.
extern QNetworkAccessManager* network_access_manager;

// Creates the network access object (no parent); once, on the GUI thread.
void create_network_access_manager();
// Deletes the network access object when one exists.
void destroy_network_access_manager();

// A VNError_QtNetworkError with the reply's error code and text; the reply
// is only read.
VNErrorPtr network_error_from_reply(const QNetworkReply* reply);
// A VNError_QtNetworkSslError with the first error's text, or "empty list".
VNErrorPtr ssl_error_from_list(const QList<QSslError>& errors);
