#pragma once

// Tests of the case table on the file and on the server: table Alumne made
// and brought up to date as every opening of the program does.

#include "casestore/AlumneTable.h"
#include "support/BothBackEnds.h"

class AlumneOnBoth : public BothBackEnds {
protected:
    void SetUp() override
    {
        BothBackEnds::SetUp();
        if (!db)
            return;
        tavex::createAlumne(*db);
        tavex::upgradeAlumne(*db);
    }
};
