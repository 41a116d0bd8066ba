#include "shell/cmdmodelling.h"

#include "drawing/drawwin.h"
#include "documents/filestate.h"
#include "model/layer.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "model/block.h"
#include "modelling/align.h"
#include "modelling/altitude.h"
#include "modelling/anglestep.h"
#include "modelling/cover.h"
#include "modelling/cutplane.h"
#include "modelling/doubler.h"
#include "modelling/elevation.h"
#include "modelling/emboss.h"
#include "modelling/numtransform.h"
#include "modelling/pathdup.h"
#include "modelling/polylink.h"
#include "modelling/polysplit.h"
#include "modelling/projection.h"
#include "modelling/selauto.h"
#include "modelling/tube.h"
#include "modelling/revolution.h"
#include "modelling/thermoform.h"
#include "modelling/vectordlg.h"
#include "interactive/drawtools.h"
#include "sculpt/subdivtool.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

namespace {

using Outcome = CommandOutcome;

bool unlockedWith(const LAYER* l, int atLeast) { return l && !LAY_IsLocked(l) && l->selNode.iNb >= atLeast; }

bool anyUnlockedWith(int atLeast)
{
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], atLeast))
            return true;
    return false;
}

// One undo step over every unlocked user layer with that many selected nodes, its blocks numbered from 1.
// A step recorded before a dialog that can be cancelled keeps the redo journal (clearRedo 0) until the command
// goes on, when UNDO_ClearRedo empties it.
void recordUndo(int32_t command, int atLeast, int parts, unsigned char clearRedo = 1)
{
    int step = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], atLeast))
            Undo_AddToUndo(pLayer[i]->iNum, ++step, command, clearRedo, parts);
}

void recomputeAndRedraw()
{
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// 622: the extrusion settings; OK runs the extrusion with them.
int32_t extrusionSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    if (Elevation_DialogMain() == 1)
        Command_Post(449);
    return Command_Finish(call, Outcome::Acted);
}

// 449: the extrusion with the stored settings.
int32_t extrusion(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(449, 1, 47);
    Selection_Elevation(iElevation_NbEtages, flElevation_DX, flElevation_DY, flElevation_DZ, bElevation_Liaison,
                        iElevation_Facette != -1 ? 1 : 0);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 727: the fillet settings; OK runs the fillet extrusion with them.
int32_t filletSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    if (ElevationConge_DialogMain() == kSigOK)
        Command_Post(450);
    return Command_Finish(call, Outcome::Acted);
}

// 450: the fillet extrusion of the current layer's selected polyline with the stored settings.
int32_t filletExtrusion(COMMANDCALL& call)
{
    const bool offered = pLayerCur && pLayerCur->selNode.iNb > 0;
    if (Command_Gate(call, Command_PaperGate() | (offered ? 0 : kCmdDisabled)))
        return call.state;
    Undo_AddToUndo(pLayerCur->iNum, 1, 450, 1, 39);
    Selection_ElevationConge(iElevationConge_Type, iElevationConge_NbPts, iElevationConge_RadiusType,
                             flElevationConge_Radius, flElevationConge_Radius1, bElevationConge_Close,
                             flElevationConge_Height);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 451: the revolution. Its dialog comes first, so that a cancelled dialog leaves no empty undo step.
int32_t revolution(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    if (!Selection_Revolution([] { recordUndo(451, 1, 47); }))
        return Command_Finish(call, Outcome::Declined);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

const PLAN* workingPlane() { return pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan ? &pPlan[iNumCurPlan] : nullptr; }

// An operation that stopped half-way (memory failed) is taken back whole, with a word to the user.
void takeBack(const char* what)
{
    UNDO_Undo(pUndoSystem, 0);
    MessageBox(hwndMain, what, LS(7), MB_ONEBUTTON);
}

// A working plane (or projection plane) defined and `atLeast` selected nodes of an unlocked layer, or why not.
int32_t planeGate(bool planeDefined, int atLeast)
{
    if (!planeDefined)
        return Command_Off("no working plane is defined: define one first");
    if (!anyUnlockedWith(atLeast))
        return Command_Off(atLeast > 1 ? "fewer than two nodes of an unlocked layer are selected"
                                       : "no node of an unlocked layer is selected");
    return 0;
}

// 432: the cut of the selection by the current working plane.
int32_t cutByPlane(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | planeGate(iNbPlan != 0, 2)))
        return call.state;
    recordUndo(432, 2, 47);
    if (!bProfilOnly)
        INSTANCE_UnIntanceObjectsInSelection(0);
    if (!Selection_CutByPlane(workingPlane(), 1))
        takeBack("The cut could not be finished for want of memory: the model is as it was before it.");
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 433, 895 and 896: the projections onto the current projection plane.
int32_t projection(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | planeGate(iNbProj != 0, 1)))
        return call.state;
    recordUndo(call.id, 1, 47);
    if (!Selection_ProjectionSurUnPlan(call.id))
        takeBack("The projection could not be finished for want of memory: the model is as it was before it.");
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 732: the selected vectors prolonged to the current working plane.
int32_t prolongToPlane(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | planeGate(iNbPlan != 0, 2)))
        return call.state;
    recordUndo(732, 2, 47);
    Selection_ProlongateVectorsToPlane(workingPlane());
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 673: the translation by a typed vector.
int32_t numericTranslate(COMMANDCALL& call)
{
    if (Command_Gate(call, Selection_CanBeModified() ? 0 : kCmdDisabled))
        return call.state;
    float dx = 0, dy = 0, dz = 0;
    if (NumericTranslate_DialogMain(&dx, &dy, &dz) != 1)
        return Command_Finish(call, Outcome::Declined);
    recordUndo(673, 1, 33);
    Selection_Translate(dx, dy, dz);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 674: the rotation by a typed angle about a typed axis.
int32_t numericRotate(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (Selection_CanBeModified() ? 0 : kCmdDisabled)))
        return call.state;
    float angle = 0, o1 = 0, o2 = 0, plane = 0, p[6] = {0, 0, 0, 0, 0, 0};
    uint8_t ortho = 1;
    if (NumericRotate_DialogMain(&angle, &ortho, &o1, &o2, &plane, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 1)
        return Command_Finish(call, Outcome::Declined);
    recordUndo(674, 1, bRotateDims ? 49 : 33);
    float axis[6], radians = 0;
    NumericRotate_Axis(ortho, o1, o2, plane, p, p + 3, angle, axis, &radians);
    Selection_Rotate(radians, axis[0], axis[1], axis[2], axis[3], axis[4], axis[5], bRotateDims);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 675: the scaling by typed factors about the centroid or a typed point (the choice kept for the run).
int32_t numericScale(COMMANDCALL& call)
{
    static uint8_t barycentre = 1;
    if (Command_Gate(call, Selection_CanBeModified() ? 0 : kCmdDisabled))
        return call.state;
    float f[3] = {1, 1, 1}, c[3] = {0, 0, 0};
    if (NumericScale_DialogMain(&barycentre, &f[0], &f[1], &f[2], &c[0], &c[1], &c[2]) != 1)
        return Command_Finish(call, Outcome::Declined);
    // A block instance stays a copy of its block: with one in the selection the three factors must be one.
    if (Selection_ContainsInstances() &&
        !(Math_FloatAlmostEqual(f[0], f[1], 10) && Math_FloatAlmostEqual(f[0], f[2], 10))) {
        MessageBox(hwndMain, LS(741), LS(7), 193);
        return Command_Finish(call, Outcome::Declined);
    }
    recordUndo(675, 1, 33);
    Selection_Scale(barycentre, f[0], f[1], f[2], c[0], c[1], c[2]);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// The alignment and grid commands move selected nodes of unlocked layers, never into a block instance.
bool alignable() { return anyUnlockedWith(1) && !Selection_ContainsFullOrPartialInstances(); }

// 462: alignment on typed coordinates; a cancelled dialog takes its undo step back at once and leaves what could
// be redone.
int32_t alignOnCoordinates(COMMANDCALL& call)
{
    if (Command_Gate(call, alignable() ? 0 : kCmdDisabled))
        return call.state;
    const int wasChanged = bFileNeedSave;
    recordUndo(462, 1, 33, 0);
    if (!Selection_AlignCote()) {
        UNDO_Undo(pUndoSystem, 0);
        File_FileNeedSave(wasChanged);  // nothing moved: the document is as it was
        return Command_Finish(call, Outcome::Declined);
    }
    UNDO_ClearRedo(pUndoSystem);
    return Command_Finish(call, Outcome::Acted, true);
}

// 463: every selected node to the grid; 551: the selection moved so that its first node lies on the grid.
int32_t snapToGrid(COMMANDCALL& call)
{
    if (Command_Gate(call, alignable() ? 0 : kCmdDisabled))
        return call.state;
    recordUndo(call.id, 1, 33);
    Selection_SnapOnGrid(call.id == 463 ? 1 : 0);
    return Command_Finish(call, Outcome::Acted, true);
}

// 590: the angle step of constrained rotations.
int32_t rotationStep(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    ANGLESTEP_DialogMain();
    return Command_Finish(call, Outcome::Acted);
}

// 546: copies of the selection along one or two alternating offsets (the copy records its own undo step).
int32_t multipleCopies(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    Selection_MultiCopy();
    return Command_Finish(call, Outcome::Acted, true);
}

// 618: the doubling settings, then the doubling (409) on OK; 672: the settings alone.
int32_t doublingSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    const int result = DoublerSel_DialogMain(&flDoubler_Altitude, &flDoubler_Epai1, &flDoubler_Epai2, &bDoubler_2Epai,
                                             &bDoubler_Raccord, &bDoubler_Ferme, &iDoubler_Facette);
    if (result == 1 && call.id == 618)
        Command_Post(409);
    return Command_Finish(call, Outcome::Acted);
}

// 544: the polygon constraint; 614: the vector cut settings, then the cut by clicks (407) on OK; 679: the polyline
// split settings; 783: the link settings.
int32_t polygonSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    PolygonSetup_DialogMain();
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t vectorCutSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    if (VectorCut_DialogMain(&iCutLine_Nb, &bCutLine_InsNode, &iCutLine_Type) == 1)
        Command_Post(407);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t polySplitSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    PolySplit_DialogMain(&bInsertPolySplitNodes, &bPolySplitByLength, &iDDPolySplit, &flPolySplitLength);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t linkSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (SUBDIV3D_DialogIsOpen() ? kCmdDisabled : 0)))
        return call.state;
    LINKPOLYLINES_DialogMain(&bLinkWithEdges, &bLinkWithFacets, &bLinkTriangulate);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 657: what the automatic selection takes.
int32_t automaticSelection(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    SelAuto_DialogMain();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 452: the covering cone with the stored settings.
int32_t coveringCone(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(452, 1, 47);
    Selection_Couvrage();
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 619: the cone settings; OK makes the cone at once.
int32_t coveringSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    if (Couvrage_DialogMain() == 1)
        Command_Post(452);
    return Command_Finish(call, Outcome::Acted);
}

// 466: the crumple. Every layer it moves is recorded, so that one undo takes the whole crumple back.
int32_t crumple(COMMANDCALL& call)
{
    if (Command_Gate(call, alignable() ? 0 : kCmdDisabled))
        return call.state;
    recordUndo(466, 1, 33);
    Selection_Froissage();
    return Command_Finish(call, Outcome::Acted, true);
}

// 552: the crumple settings.
int32_t crumpleSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    Froissage_DialogMain(&flRayonFroissage, &bFroissageX, &bFroissageY, &bFroissageZ);
    return Command_Finish(call, Outcome::Acted);
}

// 623 and 692: the settings of the tube and of the duplicate along a path (their tools use them).
int32_t pathSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    if (call.id == 623)
        Tubage_DialogMain();
    else
        DupliquerParcours_DialogMain();
    return Command_Finish(call, Outcome::Acted);
}

// 726: the emboss chooser, then its tool on the current layer.
int32_t emboss(COMMANDCALL& call)
{
    if (Command_Gate(call, pLayerCur && pLayerCur->iNbNode > 0 ? 0 : kCmdDisabled))
        return call.state;
    Embossage_DialogMain();
    return Command_Finish(call, Outcome::Acted);
}

// 734: the facets of the node selection coloured by the altitude of their barycentres.
int32_t colourByAltitude(COMMANDCALL& call)
{
    if (Command_Gate(call, Selection_IsEmpty() ? kCmdDisabled : 0))
        return call.state;
    AltitudeColorizer_ColorizeFacetSelection(&MountainDef);
    Selection_Free(nullptr);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    return Command_Finish(call, Outcome::Acted, true);
}

// 735: the altitude gradient spread over the selected nodes, and its dialog.
int32_t altitudeGradient(COMMANDCALL& call)
{
    if (Command_Gate(call, Selection_IsEmpty() ? kCmdDisabled : 0))
        return call.state;
    AltitudeColorizer_ColorizeMountain();
    return Command_Finish(call, Outcome::Acted);
}

// 542: the vectors between selected nodes deleted.
int32_t deleteSelectedVectors(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    recordUndo(542, 2, 34);
    Vector_DelSelection();
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::ActedRedraw, true);
}

}  // namespace

void Command_InstallModellingHandlers()
{
    Command_SetHandler(622, extrusionSettings);
    Command_SetHandler(449, extrusion);
    Command_SetHandler(451, revolution);
    Command_SetHandler(727, filletSettings);
    Command_SetHandler(450, filletExtrusion);
    Command_SetHandler(432, cutByPlane);
    for (int32_t id : {433, 895, 896})
        Command_SetHandler(id, projection);
    Command_SetHandler(732, prolongToPlane);
    Command_SetHandler(673, numericTranslate);
    Command_SetHandler(674, numericRotate);
    Command_SetHandler(675, numericScale);
    Command_SetHandler(462, alignOnCoordinates);
    Command_SetHandler(463, snapToGrid);
    Command_SetHandler(551, snapToGrid);
    Command_SetHandler(590, rotationStep);
    Command_SetHandler(546, multipleCopies);
    Command_SetHandler(618, doublingSettings);
    Command_SetHandler(544, polygonSettings);
    Command_SetHandler(614, vectorCutSettings);
    Command_SetHandler(679, polySplitSettings);
    Command_SetHandler(783, linkSettings);
    Thermoform_InstallCommands();
    Command_SetHandler(672, doublingSettings);
    Command_SetHandler(657, automaticSelection);
    Command_SetHandler(452, coveringCone);
    Command_SetHandler(619, coveringSettings);
    Command_SetHandler(466, crumple);
    Command_SetHandler(552, crumpleSettings);
    Command_SetHandler(726, emboss);
    Command_SetHandler(542, deleteSelectedVectors);
    Command_SetHandler(734, colourByAltitude);
    Command_SetHandler(735, altitudeGradient);
    Command_SetHandler(623, pathSettings);
    Command_SetHandler(692, pathSettings);
}
