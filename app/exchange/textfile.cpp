/*
 * Reads and writes the program's text geometry files, reads plain lists of points, and supplies
 * the line, buffer and report writing that exporters call on. Txt_Read passes small blocks to a
 * TextReader, which takes one character at a time, lets its current state choose the handler and
 * adds each finished record to a layer; a layer's node section must come before the sections that
 * refer to its nodes. Txt_WriteMAC sets the shared szEol and lets Txt_Write walk the layers in
 * that same order. Txt_ReadGeo puts its points straight into pLayerCur.
 */
#include "exchange/textfile.h"

#include <charconv>
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "documents/charset.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "view/extrema.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Room for one line-end character and its terminator. Txt_WriteLn measures it with strlen, so the
// second byte must stay 0; an empty string makes it write no line end.
char szEol[2] = "\r";

namespace {

constexpr uint32_t kCreatorVornik = plat::FourCC("Mzlt");
constexpr uint32_t kTypeText = plat::FourCC("TEXT");
// Longest text the reader gathers for one field, name or header line; one character more is an
// error.
constexpr int kMaxField = 255;
// Also sizes the reader's per-layer tables, which have one entry more because layer 0 counts.
constexpr int kMaxLayerNumber = 2000;
// Control-Z. Txt_Write puts it after the last section, and the reader takes it between sections as
// the end of the data.
constexpr char kEndMark = 26;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The closing steps of both readers of this module.
void FinishRead(FILEHANDLE file)
{
    // Txt_Read comes through here after a complete, a cancelled and a failed read alike, because
    // records added before a fault stay in the model and the extents and the view must take them
    // in.
    iLayerAction = LAYERACTION_ALL;
    Model_CalculAllLayerGeometryExtrema();
    Model_CalculAllLayerImageExtrema();
    if (pCurPov)
        Pov_Propose(pCurPov, &rectDrawWin);
    Model_SetView(4);
    if (file)
        CloseFile(file);
}

// ---------------------------------------------------------------------------------------------------------------
// The reader of text geometry files: a parser fed one character at a time, so that a file is read in small
// blocks with a cancel check between them, and every error names its line and character.

enum class Variant { Mono, Mac, Pc };

// One code for each way a section header can be wrong. A single header parser serves the four
// letters and picks its row by letter, so the code in the log also tells the section: a bad
// character gives 836 in an L header and 893 in an F header.
struct SectionErrors {
    int badChar, tabAfterEmpty, secondTab, noLayer, numberTooHigh, readState, emptyCount, zeroCount;
};
// By section letter: L, F, S, O.
const SectionErrors kSectionErrors[4] = {
    {836, 820, 827, 0, 823, 824, 790, 793},
    {893, 875, 884, 879, 880, 881, 859, 862},
    {950, 932, 941, 936, 937, 938, 916, 919},
    {1007, 989, 998, 993, 994, 995, 973, 976},
};

// The same idea for the record lines of S and O sections, which share ObjectChar.
struct ObjectErrors {
    int tabAfterEmpty, sequence, countBelowOne, nodeOutside, tabAfterLast, lineEndAfterEmpty, lastOutside,
        countMismatch, badChar;
};
const ObjectErrors kSplineErrors = {582, 589, 595, 603, 619, 541, 568, 571, 640};
const ObjectErrors kPlainErrors = {717, 724, 730, 738, 754, 657, 700, 705, 767};

// A state machine over single characters. Digits or text gather in field_ until a tab or line end
// closes the field; the handler then checks it, and the line end stores the record. Between two
// calls of Feed everything is held in the members, so the caller may cut the file into blocks at
// any point. After Feed has returned false, error() tells a fault from a regular end.
class TextReader {
public:
    // The file's size bounds what a section header may reserve: a header cannot make the reader hold more records
    // than the file has room for.
    explicit TextReader(uint32_t fileSize) : fileSize_(fileSize) { std::memset(sectionRead_, 0, sizeof sectionRead_); }

    // Feeds one character; false when the reading must stop (error or end of the data).
    bool Feed(char c)
    {
        // Counted before the step, so that Fail records a column starting at 1. With a CR LF pair
        // the count is cleared twice, and the first character of the next line is still column 1.
        ++column_;
        bool go = Step(c);
        if (IsLineEnd(c))
            column_ = 0;
        return go;
    }

    // At the end of the file: a spline waiting for its optional name is added.
    void EndOfFile()
    {
        // The file may end right after a spline's node line, without an end mark. ObjectDone,
        // reached through AddSpline, sets result_ to 1 if this was the last spline declared; with
        // more of them owed it stays 0.
        if (error_ == 0 && state_ == State::SplineName && pendingName_.empty()) {
            AddSpline("");
            state_ = State::Between;
        }
    }

    int error() const { return error_; }
    int errorColumn() const { return errorColumn_; }
    int errorLine() const { return errorLine_; }
    // 1 after the header and after each completed section, 0 from a section's letter until its
    // last declared record. Txt_Read uses it to tell whether the text before a fault ended on a
    // whole section.
    int result() const { return result_; }
    // True while node records are still owed, which is when vectors may point at nodes that never
    // came.
    bool inNodeSection() const { return state_ == State::Node && layer_; }
    bool headerRead() const { return state_ != State::Header; }
    LAYER* layer() const { return layer_; }

private:
    // Header comes once. Between leads to SectionHead and from there to Node, Facet or Object; an
    // object line is followed by PlainName in an O section and by SplineName in an S section, then
    // by Object again or Between.
    enum class State { Header, Between, SectionHead, Node, Facet, Object, PlainName, SplineName, Done };

    // Returns false so that a handler can stop the reading with one statement. The place recorded
    // is that of the character being handled, which for a bad field is the tab or line end that
    // closed it.
    bool Fail(int code)
    {
        error_ = code;
        errorColumn_ = column_;
        errorLine_ = line_;
        return false;
    }

    void EndRecord() { ++line_; }

    bool Step(char c)
    {
        switch (state_) {
        case State::Header: return HeaderChar(c);
        case State::Between: return BetweenChar(c);
        case State::SectionHead: return SectionHeadChar(c);
        case State::Node: return NodeChar(c);
        case State::Facet: return FacetChar(c);
        case State::Object: return ObjectChar(c);
        case State::PlainName: return PlainNameChar(c);
        case State::SplineName: return SplineNameChar(c);
        case State::Done: return false;
        }
        return false;
    }

    // ---- header
    bool HeaderChar(char c)
    {
        if (!IsLineEnd(c)) {
            if (field_.size() >= kMaxField)
                return Fail(292);
            field_ += c;
            return true;
        }
        const char* text = field_.c_str();
        // The comparison ignores case. The variant decides two things later: whether facet lines
        // carry a colour, and whether names go through PcToMac.
        if (_stricmp(text, "TEXTVRK+") == 0)
            variant_ = Variant::Mono;
        else if (_stricmp(text, "TEXTVRK1") == 0)
            variant_ = Variant::Mac;
        else if (_stricmp(text, "TEXTVRK1_PC") == 0)
            variant_ = Variant::Pc;
        else
            return Fail(283);
        // A file that holds nothing but the header counts as read.
        result_ = 1;
        field_.clear();
        EndRecord();
        state_ = State::Between;
        return true;
    }

    // ---- between sections
    bool BetweenChar(char c)
    {
        if (c == '\r' || c == '\n' || c == ' ')
            return true;
        // Stops without setting error_, which is how a regular end differs from a fault.
        if (c == kEndMark) {
            state_ = State::Done;
            return false;
        }
        // The index picks the row of kSectionErrors and stays in letter_ for the whole section: 0
        // nodes, 1 facets, 2 splines, 3 plain objects.
        int letter = c == 'L' ? 0 : c == 'F' ? 1 : c == 'S' ? 2 : c == 'O' ? 3 : -1;
        if (letter < 0)
            return Fail(1021);
        letter_ = letter;
        result_ = 0;
        field_.clear();
        fieldIndex_ = 0;
        sectionNumber_ = -1;
        state_ = State::SectionHead;
        return true;
    }

    // ---- section headers: letter, layer number, tab, count, line end
    bool SectionHeadChar(char c)
    {
        const SectionErrors& e = kSectionErrors[letter_];
        if (c == '\n' && field_.empty() && fieldIndex_ == 0)
            return true;  // a line feed left over from the line end before the letter
        if (c == '\t') {
            if (fieldIndex_ == 1)
                return Fail(e.secondTab);
            if (field_.empty())
                return Fail(e.tabAfterEmpty);
            sectionNumber_ = std::atoi(field_.c_str());
            // The number indexes the per-layer tables just below, so its range is checked first.
            // Digits are the only characters let in, so it cannot be negative. The length test
            // counts leading zeros: 2000 passes, 2001 and 000012 do not.
            if (field_.size() > 5 || sectionNumber_ > kMaxLayerNumber)
                return Fail(e.numberTooHigh);
            // A node section may come once for a layer, and the other kinds need it to have come
            // already, since they take their node count and node base from it. Those other kinds
            // may be repeated.
            if (letter_ == 0 ? sectionRead_[sectionNumber_] : !sectionRead_[sectionNumber_])
                return Fail(e.readState);
            if (letter_ != 0 && !LAY_GetPtr(sectionNumber_))
                return Fail(e.noLayer);
            field_.clear();
            fieldIndex_ = 1;
            return true;
        }
        if (IsLineEnd(c)) {
            // A line end before the tab, as in L3 alone, is reported like an empty count.
            if (fieldIndex_ == 0 || field_.empty())
                return Fail(e.emptyCount);
            long count = std::strtol(field_.c_str(), nullptr, 10);
            if (count == 0)
                return Fail(e.zeroCount);
            // The cap is 268435455, so that four times a count, as StartSection needs for the
            // vectors, still fits an int.
            return StartSection(count > INT_MAX / 8 ? INT_MAX / 8 : int(count));
        }
        if (c < '0' || c > '9' || field_.size() >= kMaxField)
            return Fail(e.badChar);
        field_ += c;
        return true;
    }

    bool StartSection(int count)
    {
        // The count from the header decides when the section is complete; only the memory reserved
        // is cut down to the file's size. A file of 5000 bytes that declares 1000000 nodes gets
        // room for 501.
        declared_ = count;
        read_ = 0;
        field_.clear();
        fieldIndex_ = 0;
        // No record line is shorter than ten bytes.
        const int reserve = int(std::min<uint64_t>(uint64_t(count), fileSize_ / 10 + 1));
        if (letter_ == 0) {
            // Layer 0 is taken as it stands when it exists, perhaps with nodes in it; any other
            // number gets a layer from LAY_Create.
            layer_ = sectionNumber_ == 0 ? LAY_GetPtr(0) : nullptr;
            if (!layer_)
                layer_ = LAY_Create(sectionNumber_, 0, 1);
            if (!layer_)
                return Fail(800);
            if (!Node_AddNb(layer_, reserve))
                return Fail(804);
            // Each node line names up to four neighbours, hence four vectors a node; what is left
            // over is given back when the section ends.
            if (!Vector_AddNb(layer_, 4 * reserve))
                return Fail(808);
            sectionRead_[sectionNumber_] = 1;
            // File numbers start at 1 within their section, indexes count through the layer. If
            // the layer holds 10 nodes here, node 1 of the file becomes index 10.
            nodeBase_ = layer_->iNbNode;
            nodeCount_[sectionNumber_] = count;
            state_ = State::Node;
        } else {
            layer_ = LAY_GetPtr(sectionNumber_);
            if (letter_ == 1) {
                if (!Facet_AddNb(layer_, reserve))
                    return Fail(863);
                state_ = State::Facet;
            } else {
                state_ = State::Object;
            }
            // The base saved by the layer's node section, so that facets and objects reach the
            // nodes read from this file and not those the layer had before.
            nodeBase_ = nodeBaseOf_[sectionNumber_];
        }
        values_.clear();
        EndRecord();
        return true;
    }

    // ---- node lines: number, x, y, z, four neighbours
    static bool NodeCharAllowed(char c, int fieldIndex)
    {
        // The comma is let in as a decimal sign, and the star only in the neighbour fields, which
        // start at index 4. This sorts out characters only; the form of a number is checked once
        // its field is complete.
        if ((c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.')
            return true;
        return c == '*' && fieldIndex >= 4;
    }

    // Turns a neighbour field into a node index, with INT_MAX for none. A star means none, and so
    // does the node's own number. The number may point ahead to a line not yet read, up to the
    // declared count: with base 10, a 3 on the first line gives index 12.
    bool NodeNeighbour(int fieldIndex, int* out, int error)
    {
        if (field_ == "*") {
            *out = INT_MAX;
            return true;
        }
        char* end = nullptr;
        long k = std::strtol(field_.c_str(), &end, 10);
        // The test of *end refuses a field that is a number only in part, such as 1-2 or 3.5.
        if (field_.empty() || *end || k < 1 || k > declared_)
            return Fail(error);
        *out = k == read_ + 1 ? INT_MAX : nodeBase_ + int(k) - 1;
        (void)fieldIndex;
        return true;
    }

    // Called at each tab and once more at the line end, because the eighth field has no tab after
    // it.
    bool NodeField()
    {
        switch (fieldIndex_) {
        case 0: {
            long k = std::strtol(field_.c_str(), nullptr, 10);
            // Nodes must be numbered 1, 2, 3 without a gap, since their position gives the index
            // that every later reference is worked out from.
            if (k != read_ + 1 || k > declared_)
                return Fail(347);
            return true;
        }
        case 1:
        case 2:
        case 3: {
            // Works on a copy in which commas become points, so 1,5 reads as 1.5. A text such as
            // 1,000.5 then has two points and is refused by ValidDecimal.
            std::string text = field_;
            for (char& ch : text)
                if (ch == ',')
                    ch = '.';
            float v = 0;
            if (!ValidDecimal(text) || !MyAtof(text.c_str(), &v) || !Node_CoordinateInRange(v))
                return Fail(fieldIndex_ == 1 ? 352 : fieldIndex_ == 2 ? 357 : 362);
            coords_[fieldIndex_ - 1] = v;
            return true;
        }
        case 4: return NodeNeighbour(4, &neighbours_[0], 372);
        case 5: return NodeNeighbour(5, &neighbours_[1], 383);
        case 6: return NodeNeighbour(6, &neighbours_[2], 394);
        case 7: return NodeNeighbour(7, &neighbours_[3], 315);
        }
        return true;
    }

    // Takes an optional sign, then digits with at most one point and at least one digit: .5 and 5.
    // pass, while a lone sign, a lone point and an empty text fail.
    static bool ValidDecimal(const std::string& s)
    {
        size_t i = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool digits = false, point = false;
        for (; i < s.size(); ++i) {
            if (s[i] >= '0' && s[i] <= '9')
                digits = true;
            else if (s[i] == '.' && !point)
                point = true;
            else
                return false;
        }
        return digits;
    }

    bool NodeChar(char c)
    {
        // The LF of a CR LF pair arrives here as the first character of the next line and is
        // dropped. The record handlers below do the same.
        if (c == '\n' && field_.empty())
            return true;
        if (c == '\t') {
            if (field_.empty())
                return Fail(341);
            // Index 7 is the last neighbour, so a tab after it would start a ninth field.
            if (fieldIndex_ >= 7)
                return Fail(399);
            if (!NodeField())
                return false;
            field_.clear();
            ++fieldIndex_;
            return true;
        }
        if (IsLineEnd(c)) {
            // Eight fields are required, the last one not empty; a node without neighbours needs
            // its four stars.
            if (field_.empty() || fieldIndex_ < 7)
                return Fail(308);
            if (!NodeField())
                return false;
            if (!Node_Add(layer_, coords_[0], coords_[1], coords_[2], neighbours_[0], neighbours_[1], neighbours_[2],
                          neighbours_[3], 1))
                return Fail(324);
            field_.clear();
            fieldIndex_ = 0;
            ++read_;
            EndRecord();
            if (read_ == declared_) {
                // The section is complete: the vector array keeps only the vectors made.
                if (layer_->iNbVector < 4 * (layer_->iNbNode))
                    AllocPtr2_(&layer_->pVector, -1, layer_->iNbVector * int(sizeof(VECTOR)));
                // Stored once the section is whole. No F, S or O header can be reached before
                // that, so they find the base in place.
                nodeBaseOf_[sectionNumber_] = nodeBase_;
                result_ = 1;
                state_ = State::Between;
            }
            return true;
        }
        if (!NodeCharAllowed(c, fieldIndex_) || field_.size() >= kMaxField)
            return Fail(419);
        field_ += c;
        return true;
    }

    // ---- facet lines: number, [colour], count, node numbers
    bool FacetChar(char c)
    {
        // After the record number comes the colour, except in the Mono variant, where the count
        // follows at once. With a colour, the fields 1, 5, 3, 1, 2, 3 mean facet 1, colour 5,
        // three nodes: 1, 2 and 3.
        const int firstNode = variant_ == Variant::Mono ? 2 : 3;  // index of the first node field
        if (c == '\n' && field_.empty())
            return true;
        bool end = IsLineEnd(c);
        if (c == '\t' || end) {
            if (field_.empty())
                return Fail(end ? 436 : 472);
            long value = std::strtol(field_.c_str(), nullptr, 10);
            // Nine digits fit an int. A longer field is replaced by a huge value, which the tests
            // on record and node numbers then refuse.
            if (field_.size() > 9)
                value = LONG_MAX / 2;
            if (fieldIndex_ == 0) {
                if (value != read_ + 1 || value > declared_)
                    return Fail(479);
                values_.clear();
                facetCount_ = 0;
            } else if (fieldIndex_ == 1 && variant_ != Variant::Mono) {
                colour_ = int(value);
            } else if (fieldIndex_ == firstNode - 1) {
                if (value < 3)
                    return Fail(491);
                // Any count above the limit becomes one more than the limit, which keeps the
                // conversion to int in range.
                facetCount_ = value > FACET_MAXNODES + 1 ? FACET_MAXNODES + 1 : int(value);
            } else {
                int nodes = nodeCount_[sectionNumber_];
                if (value < 1 || value > nodes)
                    return Fail(end ? 441 : 498);
                // Kept relative to the section and counted from 0; AddFacet adds the node base.
                values_.push_back(int(value) - 1);
                int have = int(values_.size());
                // A tab promises another node, so it is an error once the declared count has been
                // reached.
                if (!end && have >= facetCount_)
                    return Fail(facetCount_ == 4 && have == 4 ? 510 : 514);
            }
            if (end) {
                // The line ended on the number, the colour or the count, so there are no nodes to
                // make a facet of.
                if (fieldIndex_ < firstNode) {
                    // The line ended before any node number.
                    return Fail(fieldIndex_ == firstNode - 1 && facetCount_ <= 4 ? 454 : 459);
                }
                return AddFacet();
            }
            field_.clear();
            ++fieldIndex_;
            return true;
        }
        if (c < '0' || c > '9' || field_.size() >= kMaxField)
            return Fail(526);
        field_ += c;
        return true;
    }

    // Stores the facet gathered in values_ and moves on to the next record. The nodes found must
    // equal the declared count exactly. Up to four go to Facet_Add as separate arguments, with 0
    // in the unused place of a triangle; from five on they go as an allocated list.
    bool AddFacet()
    {
        int have = int(values_.size());
        if (facetCount_ <= 4 && have < 3)
            return Fail(454);
        if (have != facetCount_)
            return Fail(459);
        // The Mono variant has no colour field, so its facets take iFrontColor.
        int colour = variant_ == Variant::Mono ? iFrontColor : colour_;
        if (facetCount_ <= 4) {
            uint32_t n[4] = {0, 0, 0, 0};
            for (int k = 0; k < have; ++k)
                n[k] = uint32_t(nodeBase_ + values_[k]);
            if (!Facet_Add(layer_, 1, colour, facetCount_, n[0], n[1], n[2], n[3], nullptr, 1, 0))
                return Fail(456);
        } else {
            uint32_t* list = nullptr;
            if (!AllocPtr2_(&list, 0, have * 4))
                return Fail(446);
            for (int k = 0; k < have; ++k)
                list[k] = uint32_t(nodeBase_ + values_[k]);
            if (!Facet_Add(layer_, 1, colour, facetCount_, 0, 0, 0, 0, list, 1, 0)) {
                // The list is released here only when Facet_Add has failed.
                AllocPtr2_(&list, 0, 0);
                return Fail(446);
            }
        }
        field_.clear();
        fieldIndex_ = 0;
        ++read_;
        EndRecord();
        if (read_ == declared_) {
            result_ = 1;
            state_ = State::Between;
        }
        return true;
    }

    // ---- object lines: number, count, node numbers
    const ObjectErrors& ObjErr() const { return letter_ == 2 ? kSplineErrors : kPlainErrors; }

    // Reads the node line of a spline or plain object. The object is not made at the line end: its
    // nodes wait in values_ until the name, or the lack of one, has been settled on the following
    // line.
    bool ObjectChar(char c)
    {
        const ObjectErrors& e = ObjErr();
        if (c == '\n' && field_.empty())
            return true;
        // An end mark may stand where a spline's name is expected, but not inside a node line.
        if (c == kEndMark && letter_ == 2)
            return Fail(626);
        bool end = IsLineEnd(c);
        if (c == '\t' || end) {
            if (field_.empty())
                return Fail(end ? e.lineEndAfterEmpty : e.tabAfterEmpty);
            long value = std::strtol(field_.c_str(), nullptr, 10);
            if (field_.size() > 9)
                value = LONG_MAX / 2;
            if (fieldIndex_ == 0) {
                if (value != read_ + 1 || value > declared_)
                    return Fail(e.sequence);
                values_.clear();
            } else if (fieldIndex_ == 1) {
                if (value < 1)
                    return Fail(e.countBelowOne);
                objectCount_ = value > INT_MAX / 8 ? INT_MAX / 8 : int(value);
            } else {
                int nodes = nodeCount_[sectionNumber_];
                if (value < 1 || value > nodes)
                    return Fail(end ? e.lastOutside : e.nodeOutside);
                int node = int(value) - 1;
                bool repeat = false;
                for (int v : values_)
                    repeat = repeat || v == node;
                // The count shrinks with each number dropped, so the totals still agree: a count
                // of 4 with nodes 1, 2, 2, 3 becomes 3 with 1, 2, 3. Keeping the last number lets
                // a line close on itself: 1, 2, 3, 1 stays four nodes.
                if (repeat && !end)
                    --objectCount_;  // a repeated number is dropped; the last of the line is always kept
                else
                    values_.push_back(node);
                if (!end && int(values_.size()) >= objectCount_)
                    return Fail(e.tabAfterLast);
            }
            if (end) {
                // Both too few nodes and a line that stops before its first node end here.
                if (fieldIndex_ < 2 || int(values_.size()) != objectCount_)
                    return Fail(e.countMismatch);
                field_.clear();
                fieldIndex_ = 0;
                EndRecord();
                pendingName_.clear();
                // read_ is not raised yet; ObjectDone counts the object after the name.
                state_ = letter_ == 2 ? State::SplineName : State::PlainName;
                return true;
            }
            field_.clear();
            ++fieldIndex_;
            return true;
        }
        if (c < '0' || c > '9' || field_.size() >= kMaxField)
            return Fail(e.badChar);
        field_ += c;
        return true;
    }

    // Makes a new list of layer indexes from values_, or null when memory runs out. The callers
    // pass it to Object_Add together with values_.size(), so values_ must not be cleared before
    // that call.
    int32_t* TakeNodeList()
    {
        int32_t* list = nullptr;
        int n = int(values_.size());
        if (!AllocPtr2_(&list, 0, n * 4))
            return nullptr;
        for (int k = 0; k < n; ++k)
            list[k] = nodeBase_ + values_[k];
        return list;
    }

    // Counts the object, picks the next state and empties values_. It has to come after the object
    // is added.
    void ObjectDone()
    {
        ++read_;
        if (read_ == declared_) {
            result_ = 1;
            state_ = State::Between;
        } else {
            state_ = State::Object;
        }
        values_.clear();
    }

    bool PlainNameChar(char c)
    {
        if (c == '\n' && field_.empty())
            return true;
        if (IsLineEnd(c)) {
            // A plain object must have a name, unlike a spline; this is why Txt_Write puts a word
            // in place of an empty one.
            if (field_.empty())
                return Fail(kPlainErrors.lineEndAfterEmpty);
            std::string name = field_;
            // Converts in place, on a copy of the field.
            if (variant_ == Variant::Pc)
                PcToMac(name.data());
            int32_t* list = TakeNodeList();
            if (list)
                Object_Add(layer_, name.c_str(), list, int(values_.size()), DRAWTYPE_PLAIN, 1, 0, 0);
            field_.clear();
            EndRecord();
            ObjectDone();
            return true;
        }
        if (c == '\t' || field_.size() >= kMaxField)
            return Fail(kPlainErrors.badChar);
        field_ += c;
        return true;
    }

    void AddSpline(const std::string& name)
    {
        std::string text = name;
        if (variant_ == Variant::Pc)
            PcToMac(text.data());
        int32_t* list = TakeNodeList();
        if (list)
            Object_Add(layer_, text.c_str(), list, int(values_.size()), DRAWTYPE_SPN, 0, 0, 0);
        ObjectDone();
    }

    // Reads the optional name after a spline's node line. Whether there is one shows only later: a
    // name cannot hold a tab, while a record or section header has one. So the text is kept in
    // pendingName_ until a line end makes it a name or a tab makes it the start of something else.
    bool SplineNameChar(char c)
    {
        if (c == '\n' && pendingName_.empty())
            return true;
        if (c == kEndMark && pendingName_.empty()) {
            AddSpline("");
            result_ = 1;
            state_ = State::Done;
            return false;
        }
        if (c == '\t') {
            if (pendingName_.empty())
                return Fail(kSplineErrors.lineEndAfterEmpty);
            // No name: the line is the next record, read again from its start.
            std::string replay = pendingName_;
            // Must be empty before the replay, since the same member would gather the next
            // spline's name.
            pendingName_.clear();
            AddSpline("");
            column_ -= int(replay.size()) + 1;
            for (char r : replay)
                if (!Feed(r))
                    return false;
            return Feed('\t');
        }
        if (IsLineEnd(c)) {
            if (pendingName_.empty())
                return Fail(kSplineErrors.lineEndAfterEmpty);
            std::string name = pendingName_;
            pendingName_.clear();
            EndRecord();
            AddSpline(name);
            return true;
        }
        if (pendingName_.size() >= kMaxField)
            return Fail(kSplineErrors.badChar);
        pendingName_ += c;
        return true;
    }

    State state_ = State::Header;
    // Set by the header line before any section can be read.
    Variant variant_ = Variant::Mac;
    // field_ is the field being gathered; pendingName_ is the text after a spline's node line that
    // may prove not to be a name.
    std::string field_, pendingName_;
    int fieldIndex_ = 0;
    int letter_ = 0;
    int sectionNumber_ = -1;
    // Records promised by the section header, and records finished so far; the section ends when
    // they are equal.
    int declared_ = 0, read_ = 0;
    int nodeBase_ = 0;
    int colour_ = 0, facetCount_ = 0, objectCount_ = 0;
    float coords_[3] = {0, 0, 0};
    // Indexes in the layer, with INT_MAX for no neighbour. All four are set again by each node
    // line.
    int neighbours_[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    // Node numbers of the facet or object in hand, from 0 and without the node base.
    std::vector<int> values_;
    LAYER* layer_ = nullptr;
    unsigned char sectionRead_[kMaxLayerNumber + 1];
    // Nodes declared by each layer's node section, the upper limit for node numbers in its facets
    // and objects.
    int nodeCount_[kMaxLayerNumber + 1] = {};
    int nodeBaseOf_[kMaxLayerNumber + 1] = {};
    uint32_t fileSize_;
    int line_ = 1, column_ = 0;
    int error_ = 0, errorColumn_ = 0, errorLine_ = 0;
    int result_ = 0;
};

// A node section cut short may leave vectors towards nodes that were never read: they go.
void DropDanglingVectors(LAYER* layer)
{
    // Closes the gaps in place and keeps the order; kept never runs ahead of i, so no vector is
    // overwritten before it has been looked at. If 10 of 100 nodes were read into an empty layer
    // and the tenth names node 11, that vector points at index 10 and goes.
    if (!layer)
        return;
    int kept = 0;
    for (int i = 0; i < layer->iNbVector; ++i) {
        const VECTOR& v = layer->pVector[i];
        if (v.iNode1 >= 0 && v.iNode2 >= 0 && v.iNode1 < layer->iNbNode && v.iNode2 < layer->iNbNode)
            layer->pVector[kept++] = v;
    }
    if (kept != layer->iNbVector) {
        layer->iNbVector = kept;
        AllocPtr2_(&layer->pVector, -1, kept * int(sizeof(VECTOR)));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The writer.

class TextWriter {
public:
    TextWriter(FILEHANDLE file, long long total) : file_(file), total_(total) {}

    bool Line(const char* text) { return Txt_WriteLn(file_, text, 1) == 1; }
    bool Raw(const char* text) { return Txt_WriteLn(file_, text, 0) == 1; }

    // Counts one item; true when the user asked to stop.
    bool Item()
    {
        // An item is one node of a layer, a facet or an object, just as Txt_Write adds them up for
        // the total. The gauge and the stop request are looked at once in 100 items; a total of 0
        // is taken as 1 to avoid dividing by zero.
        ++items_;
        if (items_ % 100 == 0) {
            SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, int32_t(items_ * 100 / (total_ ? total_ : 1)), nullptr, 0,
                        nullptr);
            if (UTIL_DidWeStop())
                return true;
        }
        return false;
    }

private:
    FILEHANDLE file_;
    long long total_;
    long long items_ = 0;
};

int WriteFailure(int code)
{
    // A line that could not be written: the save command tells the user why, in words, from OSErrLast.
    plat::LogLine("Text export stopped at step " + std::to_string(code));
    return 0;
}

// The coordinate text: eight significant digits, fixed notation.
std::string Coordinate(float value) { return FloatToString(value, 0, 8); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

int Txt_WriteLn(FILEHANDLE file, const char* text, int eol)
{
    // An empty text skips the first write, so a call with "" and eol 1 ends the current line. A
    // short write counts as a failure as well.
    uint32_t n = uint32_t(std::strlen(text)), written = 0;
    if (n && (!WriteFile(file, text, n, &written) || written != n))
        return 0;
    if (eol == 1 && szEol[0]) {
        uint32_t m = uint32_t(std::strlen(szEol));
        if (!WriteFile(file, szEol, m, &written) || written != m)
            return 0;
    }
    return 1;
}

void TxtOut::Printf(const char* format, ...)
{
    char* at = Room(500);
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have had, so it is held to the 499
    // characters that were really stored; an error adds nothing.
    int n = std::vsnprintf(at, 500, format, args);
    va_end(args);
    used_ += size_t(n < 0 ? 0 : n > 499 ? 499 : n);
}

TxtOut& TxtOut::Text(const char* text)
{
    size_t n = std::strlen(text);
    // Copied without a terminator: used_ alone marks the end of the text.
    std::memcpy(Room(n), text, n);
    used_ += n;
    return *this;
}

TxtOut& TxtOut::Fixed6(double value)
{
    // The longest double in this form has a sign, 309 digits, a point and six decimals, 317
    // characters. to_chars pays no heed to the locale, so the decimal sign stays a point.
    char* at = Room(400);
    auto r = std::to_chars(at, at + 400, value, std::chars_format::fixed, 6);
    used_ += size_t(r.ptr - at);
    return *this;
}

TxtOut& TxtOut::Int(long long value)
{
    // The longest value, the smallest long long, takes 20 characters with its sign.
    char* at = Room(24);
    auto r = std::to_chars(at, at + 24, value);
    used_ += size_t(r.ptr - at);
    return *this;
}

// Writes what has gathered and empties the buffer, even when the write fails. This method does not
// set ok_ back to true, so one failure shows in the result of every later Flush.
bool TxtOut::Flush()
{
    if (used_) {
        uint32_t written = 0;
        if (!WriteFile(file_, buffer_.data(), uint32_t(used_), &written) || written != used_)
            ok_ = false;
        used_ = 0;
    }
    return ok_;
}

int Txt_WriteFormat(FILEHANDLE file, const char* format, ...)
{
    // Longer text is cut at 499 characters. No line end is added: the format must bring its own,
    // as those of STL_FileSave do.
    char line[500];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return Txt_WriteLn(file, line, 0);
}

bool Txt_ReadHead(const FSRef* ref, char* buffer, int size, uint32_t* read)
{
    // The buffer is cleared first and its last byte kept at 0, so a short or failed read still
    // leaves a terminated text. size must be at least 1, and at most size - 1 bytes are read.
    std::memset(buffer, 0, size_t(size));
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return false;
    uint32_t got = 0;
    uint8_t eof = 0;
    ReadFile(file, buffer, uint32_t(size - 1), &got, &eof);
    CloseFile(file);
    buffer[size - 1] = 0;
    if (read)
        *read = std::min(got, uint32_t(size - 1));
    return true;
}

void Txt_ReportCannotCreate(const FSSPEC* spec)
{
    // The literal is split before Cannot because a hex escape takes in every hex digit that
    // follows, and C is one.
    SBAR_SetPaneTextUtf8(3, UTIL_ShownParamText("\xA5\xA5\xA5\xA5 Error \xA5\xA5\xA5\xA5" "Cannot create the file ^0\n",
                                            plat::PathDisplayText(UTIL_PathOfFSSPEC(spec))));
}

// *out is set on success alone.
int Txt_Write_CreateFile(FILEHANDLE* out, const FSSPEC* spec)
{
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr,
                                 kCreatorVornik, kTypeText);
    if (!file)
        return 0;  // the save command tells why, in words, from OSErrLast
    *out = file;
    return 1;
}

// Returns the next line with its first line-end character and moves the file position past the
// line end: from ab CR LF cd it gives ab CR and leaves the position at 4. When no line end lies
// within length bytes, it returns null and puts the position back. The buffer needs length + 1
// bytes, for the terminator.
char* Txt_ReadReadAnyText(char* buffer, int length, FILEHANDLE file)
{
    if (length <= 0)
        return nullptr;
    uint32_t start = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
    uint32_t got = 0;
    uint8_t eof = 0;
    if (!ReadFile(file, buffer, uint32_t(length), &got, &eof) && !eof)
        return nullptr;
    buffer[got] = 0;
    for (uint32_t i = 0; i < got; ++i) {
        if (IsLineEnd(buffer[i])) {
            uint32_t next = i + 1;
            if (next < got && buffer[next] == '\n')
                ++next;
            else if (next == got && buffer[i] != '\n') {
                // The LF of a CR LF pair may lie just past the bytes read.
                char peek = 0;
                uint32_t one = 0;
                // The look ahead moves the file position, which is set afresh below whatever it
                // finds.
                SetFilePointer(file, int32_t(start + next), nullptr, FILE_BEGIN);
                if (ReadFile(file, &peek, 1, &one) && one == 1 && peek == '\n')
                    ++next;
            }
            buffer[i + 1] = 0;
            SetFilePointer(file, int32_t(start + next), nullptr, FILE_BEGIN);
            return buffer;
        }
    }
    SetFilePointer(file, int32_t(start), nullptr, FILE_BEGIN);
    return nullptr;
}

// Looks at the first line only, which must end within the first 255 bytes. The names are the three
// that TextReader::HeaderChar takes; the two lists have to agree.
bool Txt_Accept(const FSRef* ref)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return false;
    char buffer[257] = {};
    uint32_t got = 0;
    uint8_t eof = 0;
    ReadFile(file, buffer, 256, &got, &eof);
    CloseFile(file);
    int end = -1;
    for (uint32_t i = 0; i < got; ++i)
        if (IsLineEnd(buffer[i])) {
            end = int(i);
            break;
        }
    if (end < 0 || end >= 255)
        return false;
    buffer[end] = 0;
    return _stricmp(buffer, "TEXTVRK+") == 0 || _stricmp(buffer, "TEXTVRK1") == 0 ||
           _stricmp(buffer, "TEXTVRK1_PC") == 0;
}

namespace {

// A text model that cannot be read to its end, told in words; the reader's own code of the fault and its place go
// to the log.
void TellNotRead(const FSRef* ref, const std::string& why, bool partRead, int code, int line, int column)
{
    const std::string path = ref->path;
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path serves as the
    // name.
    const std::string name = plat::PathDisplayText(path.substr(path.find_last_of('/') + 1));
    plat::LogLine("Text model not read: error " + std::to_string(code) + " on line " + std::to_string(line) +
                  ", character " + std::to_string(column) + ": " + path);
    const std::string text = "\u201c" + name + "\u201d cannot be read: " + why + "." +
                             (partRead ? " What comes before it was opened." : " It was not opened.");
    MessageBoxText(nullptr, text, UTIL_MacRomanToUtf8(LS(142)), 129);
}

}  // namespace

// Returns 1 when the last section begun was completed, -1 when a fault was told to the user, and 0
// otherwise: the file did not open, is empty, has another header, or stopped short inside a
// section. A fault between two sections is told as well, yet gives 1, because what came before it
// is whole.
int Txt_Read(const FSRef* ref)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return 0;
    uint32_t size = GetFileSize(file);
    // The percentage below divides by the size, so an empty file must leave here.
    if (size == 0) {
        FinishRead(file);
        return 0;
    }
    // The reader carries about 18 KB of per-layer tables and lives on the heap.
    auto reader = std::make_unique<TextReader>(size);
    uint64_t consumed = 0;
    bool go = true;
    while (go) {
        // Full blocks have 256 bytes, so the remainder is 0 at 0, 32000, 64000 and so on: progress
        // and cancel are looked at once in 125 blocks.
        if (consumed % 1000 == 0) {
            Cancel_SetPos(int32_t(consumed * 100 / size));
            KillTime();
            if (Cancel_Get())
                break;
        }
        char block[256];
        uint32_t got = 0;
        uint8_t eof = 0;
        // A failed read at the end of the file is not an error; got decides then.
        if (!ReadFile(file, block, sizeof block, &got, &eof) && !eof) {
            TellNotRead(ref, "the disk gave an error while it was read", false, 257, 1, 1);
            FinishRead(file);
            return -1;
        }
        if (got == 0) {
            reader->EndOfFile();
            break;
        }
        for (uint32_t i = 0; i < got && go; ++i)
            go = reader->Feed(block[i]);
        consumed += got;
    }
    // Reached after a cancel, a fault or an early end of the file, and so before FinishRead works
    // out the extents.
    if (reader->inNodeSection())
        DropDanglingVectors(reader->layer());
    int result = reader->result();
    if (reader->error() && !reader->headerRead()) {
        // Not a text model after all: another reader may take it.
        plat::LogLine("Not a text model: error " + std::to_string(reader->error()) + ": " + ref->path);
    } else if (reader->error()) {
        TellNotRead(ref,
                    "its line " + std::to_string(reader->errorLine()) + " is damaged at character " +
                        std::to_string(reader->errorColumn()),
                    result == 1, reader->error(), reader->errorLine(), reader->errorColumn());
        if (result != 1)
            result = -1;
    }
    FinishRead(file);
    return result;
}

// Writes the layers in scope as the Mac variant of the format. Each layer gives its nodes, then
// facets, then objects, the order the reader depends on. Returns 0 when a line could not be
// written or a layer's table not made, and 1 at the end; a stop by the user also returns 1, with
// the file as far as it got.
int Txt_Write(FILEHANDLE file)
{
    long long total = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        const LAYER* layer = pLayer[s];
        if (!layer)
            continue;
        total += layer->iNbNode;
        for (int f = 0; f < layer->iNbFacet; ++f)
            total += FACET_NodeCount(&layer->pFacet[f]);
        for (int o = 0; o < layer->iNbObject; ++o)
            total += layer->pObject[o].iNbNode;
    }
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, 100, nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, 0, nullptr, 0, nullptr);
    TextWriter w(file, total);
    if (!w.Line("TEXTVRK1"))
        return WriteFailure(125);
    char text[600];
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        // A section with a count of 0 would be refused on reading, so empty layers, and further
        // down empty kinds, get no header.
        if (!layer || layer->iNbNode <= 0)
            continue;
        std::snprintf(text, sizeof text, "L%d\t%d", layer->iNum, layer->iNbNode);
        if (!w.Line(text))
            return WriteFailure(136);
        // Four entries for each node, negative where there is no neighbour. The table is released
        // on each way out of the node loop.
        int32_t* table = Vector_OldFashionVectorMakeTable4Entries(s);
        if (!table)
            return 0;
        for (int n = 0; n < layer->iNbNode; ++n) {
            std::string line = std::to_string(n + 1);
            const NODE& node = layer->pNode[n];
            line += '\t' + Coordinate(node.x);
            line += '\t' + Coordinate(node.y);
            line += '\t' + Coordinate(node.z);
            for (int k = 0; k < 4; ++k) {
                int32_t other = table[4 * n + k];
                line += '\t';
                // File numbers start at 1; a star is read back as no neighbour.
                line += other < 0 ? std::string("*") : std::to_string(other + 1);
            }
            if (!w.Line(line.c_str())) {
                AllocPtr2_(&table, 0, 0);
                return WriteFailure(162);
            }
            if (w.Item()) {
                AllocPtr2_(&table, 0, 0);
                return 1;
            }
        }
        AllocPtr2_(&table, 0, 0);
        if (layer->iNbFacet > 0) {
            std::snprintf(text, sizeof text, "F%d\t%d", layer->iNum, layer->iNbFacet);
            if (!w.Line(text))
                return WriteFailure(177);
            for (int f = 0; f < layer->iNbFacet; ++f) {
                const FACET* facet = &layer->pFacet[f];
                const uint32_t* words = FACET_NodeWords(facet);
                int count = words ? FACET_NodeCount(facet) : 0;
                std::snprintf(text, sizeof text, "%d\t%d\t%d", f + 1, facet->iColor, count);
                if (!w.Raw(text))
                    return WriteFailure(183);
                for (int k = 0; k < count; ++k) {
                    // The tab goes before the number, so none follows the last node, where the
                    // reader would refuse it. The mask strips the bits that are not part of the
                    // index.
                    std::snprintf(text, sizeof text, "\t%u", (words[k] & NODEWORD_INDEX) + 1);
                    if (!w.Raw(text))
                        return WriteFailure(188);
                    if (w.Item())
                        return 1;
                }
                if (!w.Line(""))
                    return WriteFailure(192);
            }
        }
        // Plain objects ("O", with names), closed splines, then open splines (both "S").
        static const int kKinds[3] = {DRAWTYPE_PLAIN, DRAWTYPE_SPC, DRAWTYPE_SPN};
        // A layer with both kinds of spline gets two S sections, which the reader accepts. It
        // brings both back as DRAWTYPE_SPN.
        for (int kind : kKinds) {
            int count = 0;
            for (int o = 0; o < layer->iNbObject; ++o)
                count += layer->pObject[o].iDrawType == kind;
            if (!count)
                continue;
            std::snprintf(text, sizeof text, "%c%d\t%d", kind == DRAWTYPE_PLAIN ? 'O' : 'S', layer->iNum, count);
            if (!w.Line(text))
                return WriteFailure(217);
            int number = 0;
            for (int o = 0; o < layer->iNbObject; ++o) {
                const OBJECT& object = layer->pObject[o];
                if (object.iDrawType != kind)
                    continue;
                std::snprintf(text, sizeof text, "%d\t%d", ++number, object.iNbNode);
                if (!w.Raw(text))
                    return WriteFailure(226);
                for (int k = 0; k < object.iNbNode; ++k) {
                    std::snprintf(text, sizeof text, "\t%d", object.pNodeList[k] + 1);
                    if (!w.Raw(text))
                        return WriteFailure(231);
                    if (w.Item())
                        return 1;
                }
                // A spline's line is followed at once by the next record, section or end mark,
                // without a name; SplineNameChar recognises this.
                if (!w.Line(""))
                    return WriteFailure(235);
                if (kind == DRAWTYPE_PLAIN) {
                    // Names are kept in Mac Roman in memory, the character set of this variant.
                    char name[OBJECT_NAMELEN + 1] = {};
                    // The name may fill all OBJECT_NAMELEN bytes without a terminator, so it is
                    // copied into a cleared array one byte longer.
                    std::memcpy(name, object.szName, OBJECT_NAMELEN);
                    if (!name[0])
                        std::snprintf(name, sizeof name, "Object");
                    if (!w.Line(name))
                        return WriteFailure(242);
                }
            }
        }
    }
    const char mark[2] = {kEndMark, 0};
    // Written raw, so no line end follows the mark.
    if (!w.Raw(mark))
        return WriteFailure(252);
    return 1;
}

int Txt_WriteMAC(const FSSPEC* spec)
{
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr,
                                 kCreatorVornik, kTypeText);
    if (!file)
        return 0;  // the save command tells why, in words, from OSErrLast
    // Must be set before Txt_Write, whose every line end comes from here. The value stays in force
    // after this call.
    szEol[0] = '\r';
    szEol[1] = 0;
    int result = Txt_Write(file);
    SetEOFatCurrentPosition(file);
    CloseFile(file);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Point lists.

bool Txt_IsPointLine(const char* p, const char* limit, const char** end)
{
    // Tests the shape alone: three runs of characters without blanks, divided by one space or tab
    // and any further spaces. Whether they are numbers is not looked at. Two tabs in a row make an
    // empty field and fail, and so does a space after the third field. *end is left on the line
    // end or at limit.
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (p < limit && *p == ' ')
        ++p;
    for (int field = 0; field < 3; ++field) {
        const char* start = p;
        while (p < limit && !sep(*p))
            ++p;
        if (p == start)
            return false;
        if (field < 2) {
            if (p >= limit || (*p != ' ' && *p != '\t'))
                return false;
            ++p;
            while (p < limit && *p == ' ')
                ++p;
        }
    }
    if (p < limit && !IsLineEnd(*p))
        return false;
    if (end)
        *end = p;
    return true;
}

namespace {

// The next line's start after the line end at `p` (one LF after it belongs to the same line end).
const char* NextLine(const char* p, const char* limit)
{
    if (p < limit)
        ++p;
    // CR LF is passed as one line end. Of two LFs only the first is passed, so the blank line
    // between them is seen and ends the list.
    if (p < limit && *p == '\n' && p[-1] != '\n')
        ++p;
    return p;
}

bool PointLineInBlock(FILEHANDLE file, uint32_t at, uint32_t* next)
{
    char block[101] = {};
    uint32_t got = 0;
    uint8_t eof = 0;
    SetFilePointer(file, int32_t(at), nullptr, FILE_BEGIN);
    ReadFile(file, block, 100, &got, &eof);
    const char* end = nullptr;
    int lineEnd = -1;
    for (uint32_t i = 0; i < got; ++i)
        if (IsLineEnd(block[i])) {
            lineEnd = int(i);
            break;
        }
    if (lineEnd < 0 || !Txt_IsPointLine(block, block + lineEnd, &end))
        return false;
    uint32_t after = uint32_t(lineEnd + 1);
    if (after < got && block[after] == '\n')
        ++after;
    if (next)
        *next = at + after;
    return true;
}

}  // namespace

bool Txt_AcceptGeo(const FSRef* ref)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return false;
    uint32_t second = 0;
    // Two point lines in a row are asked for; the second starts where the first call says.
    bool ok = PointLineInBlock(file, 0, &second) && PointLineInBlock(file, second, nullptr);
    CloseFile(file);
    return ok;
}

int Txt_ReadGeo(const FSRef* ref)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return 0;
    uint32_t size = GetFileSize(file);
    std::vector<char> text;
    try {
        text.resize(size);
    } catch (const std::bad_alloc&) {
        text.clear();
    }
    uint32_t got = 0;
    uint8_t eof = 0;
    if (size)
        ReadFile(file, text.data(), size, &got, &eof);
    text.resize(got);
    const char* begin = text.data();
    const char* limit = begin + text.size();
    // First pass: count the point lines up to the first line of another shape.
    int count = 0;
    // Counting first lets the nodes be reserved in one step. The second pass uses the same test
    // and the same NextLine, so it meets the same lines.
    for (const char* p = begin; p < limit;) {
        const char* end = nullptr;
        if (!Txt_IsPointLine(p, limit, &end))
            break;
        ++count;
        p = NextLine(end, limit);
    }
    if (count == 0) {
        CloseFile(file);
        return 0;
    }
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, count / 100, nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, 0, nullptr, 0, nullptr);
    if (!pLayerCur || !Node_AddNb(pLayerCur, count)) {
        MessageBox(nullptr, LS(68), LS(7), 193);
        CloseFile(file);
        return 0;
    }
    int n = 0, refused = 0, firstRefused = 0;
    for (const char* p = begin; p < limit && n < count;) {
        const char* end = nullptr;
        if (!Txt_IsPointLine(p, limit, &end))
            break;
        // atof needs a terminated text, which a stretch of the file's buffer is not.
        std::string line(p, end);
        double v[3] = {0, 0, 0};
        bool inRange = true;
        const char* q = line.c_str();
        for (double& value : v) {
            while (*q == ' ' || *q == '\t')
                ++q;
            value = std::atof(q);
            inRange = inRange && Node_CoordinateInRange(value);
            while (*q && *q != ' ' && *q != '\t')
                ++q;
        }
        if (n % 100 == 0)
            SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, n / 100, nullptr, 0, nullptr);
        if (inRange) {
            Node_AddLone(pLayerCur, float(v[0]), float(v[1]), float(v[2]), 1);
        } else if (refused++ == 0) {
            firstRefused = n + 1;  // every line up to here is a point line
        }
        // Refused lines count too, which keeps n in step with count and with the line numbers told
        // to the user.
        ++n;
        p = NextLine(end, limit);
    }
    CloseFile(file);
    if (refused)
        Txt_TellPointsRefused(ref, refused, firstRefused);
    iLayerAction = LAYERACTION_ALL;
    Model_CalculLayerExtrema(pLayerCur);
    if (pCurPov) {
        Pov_Propose(pCurPov, &rectDrawWin);
        // The file brings nodes and neither lines nor facets, so nodes must be shown for the
        // points to be seen.
        pCurPov->dwFlags |= POV_SHOWNODES;
    }
    Model_SetView(4);
    return 1;
}

void Txt_TellPointsRefused(const FSRef* ref, int count, int firstLine)
{
    const std::string path = ref->path;
    const std::string name = plat::PathDisplayText(path.substr(path.find_last_of('/') + 1));
    const std::string points = count == 1 ? "1 point was" : std::to_string(count) + " points were";
    const std::string text = "\u201c" + name + "\u201d: " + points +
                             " left out, a coordinate not being a finite number within the model's range (line " +
                             std::to_string(firstLine) + (count == 1 ? "" : " is the first") +
                             "). The rest of the file was read.";
    plat::LogLine("Points refused: " + std::to_string(count) + ", the first on line " + std::to_string(firstLine) +
                  ": " + path);
    MessageBoxText(nullptr, text, UTIL_MacRomanToUtf8(LS(142)), 129);
}

std::string Txt_AskReportPath(int promptString, int nameString)
{
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = plat::MacRomanToUtf8(LS(promptString));
    spec.proposedName = plat::MacRomanToUtf8(LS(nameString));
    spec.kinds.push_back({plat::MacRomanToUtf8(LS(134)), {"txt"}});
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    // An empty path means that the user cancelled.
    return r.accepted ? r.path : std::string();
}

// Gives Mac Roman when the whole text can be converted, otherwise UTF-8 with its byte order mark
// in front, by which a program opening the report can tell the two apart.
std::string Txt_ReportBytes(const std::string& utf8Text)
{
    std::string mac;
    if (plat::Utf8ToMacRoman(utf8Text, mac))
        return mac;
    return "\xEF\xBB\xBF" + utf8Text;
}

bool Txt_WriteReport(const std::string& path, const std::string& utf8Text)
{
    const std::string text = Txt_ReportBytes(utf8Text);
    int16_t err = 0;
    if (!plat::WriteFileSafely(path, text.data(), text.size(), &err)) {
        // The user is told here, so a caller that gets false need not report it again.
        UTIL_FileNotSaved(path, err, true);
        return false;
    }
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    // Set after the write, since the file has to exist to carry a creator and type.
    SetCreatorAndFileType(&ref, plat::FourCC("XCEL"), plat::FourCC("TEXT"));
    return true;
}
