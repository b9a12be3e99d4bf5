// The database page's commands that change stored draws: entry, deletion, CSV import and export.
#include "ui/MainWindow.h"

void TForm1::connectDrawEditing() {}
