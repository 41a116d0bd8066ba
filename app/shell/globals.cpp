// Settings globals and their start-up values.
#include "shell/globals.h"

uint8_t bMetricDisplay = 1;
uint8_t bConvertModele = 0;
uint8_t bFootInchType = 0;
uint8_t bDecimalFract = 0;
int32_t iFractInchPrecision = 128;
int32_t iNbDecimales = 3;

char szCurFileName[256];
char szAutoSaveFileName[256];
char szCompanionFolder[40] = "Companion";
char szVersionFolder[40] = "Versions";
char szPrefFile[40] = "vornik";
