// Settings globals whose start-up values GLB_InitGlobals sets and that the preferences store overwrites.
#pragma once

#include <cstdint>

// Display of lengths.
extern uint8_t bMetricDisplay;      // 1: metric display; 0: feet and inches
extern uint8_t bConvertModele;      // convert the model when its unit changes
extern uint8_t bFootInchType;       // 1: feet and inches; 0: inches
extern uint8_t bDecimalFract;       // 1: decimal inches; 0: fractions
extern int32_t iFractInchPrecision; // denominator of the finest inch fraction (128)
extern int32_t iNbDecimales;        // decimals shown in numbers

// The current document's path (a Mac Roman text; the untitled document's name LS 3 while it has no file).
extern char szCurFileName[256];
extern char szAutoSaveFileName[256];
// Names from the bundle's information keys.
extern char szCompanionFolder[40];  // the companion folder beside a document
extern char szVersionFolder[40];
extern char szPrefFile[40];         // the preference domain
