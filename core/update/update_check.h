#pragma once
// One file that the legal-form or report updater found on the update
// service's FTP server, as the updaters' exports hand it in and out.

#include "platform/ole_date_time.h"

#include <QString>

struct CHECK {
    CHECK()
    {
        stored_date.SetStatus(COleDateTime::invalid);
        server_date.SetStatus(COleDateTime::invalid);
    }

    COleDateTime stored_date;  // when the database last received it; invalid until read
    COleDateTime server_date;  // the file's time on the server, local time; invalid when unknown
    QString name;              // the form's or report's name
    QString remote_path;       // reports: the package's path on the server
    QString server;            // reports: the host that listed it
    bool update = false;       // to be written (forms) or handed over (reports)
    QString province;          // forms: the province folder
};
