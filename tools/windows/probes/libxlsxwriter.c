/* libxlsxwriter loads and writes a book with text, a number and a date
   (check-deps.sh reads the sheet back). Argument: a folder to write it in.
   Numbers follow the C runtime's LC_NUMERIC, left here as the program
   leaves it: "C". */
#include <stdio.h>
#include <string.h>
#include <xlsxwriter.h>

int main(int argc, char **argv)
{
    char path[1024];
    snprintf(path, sizeof path, "%s/probe.xlsx", argc > 1 ? argv[1] : ".");
    remove(path);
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
    FILE *file = fopen(path, "rb");
    char head[2] = "";
    if (!file || fread(head, 1, 2, file) != 2 || memcmp(head, "PK", 2) != 0) {
        printf("libxlsxwriter: %s is not a zip file\n", path);
        return 1;
    }
    fclose(file);
    printf("libxlsxwriter %s: book written\n", LXW_VERSION);
    return 0;
}
