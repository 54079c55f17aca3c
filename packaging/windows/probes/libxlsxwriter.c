/* libxlsxwriter loads and writes a book with text, a number and a date
   (check-deps.sh reads the sheet back) under a file name with accents, as
   the export folder's. Built with MinGW it opens files with the C
   runtime's narrow functions, so the name is given in the ANSI code page,
   as QFile::encodeName gives it on Windows (its UTF-8 file names are for
   MSVC builds only). Numbers follow the C runtime's LC_NUMERIC, left here
   as the program leaves it: "C".
   Argument: a folder holding the folder "TAVEXAnàlisi" to write in. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <xlsxwriter.h>

int main(int argc, char **argv)
{
    char utf8[1024], path[1024];
    wchar_t wide[1024];
    snprintf(utf8, sizeof utf8, "%s/TAVEXAn\xc3\xa0lisi/Exportaci\xc3\xb3.xlsx",
             argc > 1 ? argv[1] : ".");
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 1024)
        || !WideCharToMultiByte(CP_ACP, 0, wide, -1, path, sizeof path, NULL, NULL)) {
        printf("libxlsxwriter: no ANSI name for the book\n");
        return 1;
    }
    lxw_workbook *book = workbook_new(path);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Alumnes");
    lxw_datetime date = {2026, 12, 14, 0, 0, 0};
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    worksheet_write_string(sheet, 0, 0, "Núria Puigdomènech", NULL);
    worksheet_write_number(sheet, 0, 1, 12.5, NULL);
    worksheet_write_datetime(sheet, 0, 2, &date, dateFormat);
    lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        printf("libxlsxwriter: %s\n", lxw_strerror(error));
        return 1;
    }
    printf("libxlsxwriter %s: book written\n", LXW_VERSION);
    return 0;
}
