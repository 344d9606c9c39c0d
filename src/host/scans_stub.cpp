// Placeholder until the record files and the scans are built.
#include "host/file_area_scan.h"
#include "host/record_file.h"
#include "host/user_scan.h"

void scanFileAreas(BoardStats&) {}
void scanUsers(BoardStats&) {}
