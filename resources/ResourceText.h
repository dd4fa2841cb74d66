/* The program's texts that are resources: read by the C++ code and by the
   Windows resource script alike, so each exists once. */
#ifndef VARNHOLT_RESOURCE_TEXT_H
#define VARNHOLT_RESOURCE_TEXT_H

#define VARNHOLT_ABOUT_ITEM "&About Varnholt..."

#define VARNHOLT_FILE_VERSION_TEXT "1.0.0.1"
#define VARNHOLT_FILE_VERSION_NUMBERS 1, 0, 0, 1
#define VARNHOLT_COMPANY_NAME "Varnholt"
#define VARNHOLT_FILE_DESCRIPTION "Writes PDF test pages with frames for layout building"
#define VARNHOLT_INTERNAL_NAME "Varnholt.exe"
#define VARNHOLT_LEGAL_COPYRIGHT "Copyright (C) 2026 Varnholt"
#define VARNHOLT_ORIGINAL_FILENAME "Varnholt.exe"
#define VARNHOLT_PRODUCT_NAME "Varnholt"

#endif
