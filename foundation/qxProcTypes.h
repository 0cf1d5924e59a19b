#pragma once
// The deferred call: a routine is handed a procedure of one of five shapes (no argument, or one integer, object,
// record object or variant argument) with its argument, and runs it without knowing which shape it got.

#include "qxObject.h"

#include <QVariant>
#include <functional>
#include <type_traits>

class TDomainObject;

using TProc = std::function<void()>;
using TIntParaProc = std::function<void(qint32 AInt)>;
using TObjParaProc = std::function<void(TObject* AObj)>;
using TDomainObjParaProc = std::function<void(TDomainObject* AObj)>;
using TVarParaProc = std::function<void(const QVariant& AVar)>;

struct TCallProcInfo {
    TProc ProcNoPara;
    TIntParaProc ProcIntPara;
    TObjParaProc ProcObjPara;
    TDomainObjParaProc ProcDomainObjPara;
    TVarParaProc ProcVarPara;
    qint32 IntPara = 0;
    TObject* ObjPara = nullptr;
    QVariant VarPara;
    // Turns ObjPara back into the record object; the record class is not known down here, so the record-object
    // overload of GetCallProcInfo, compiled where it is, supplies the conversion.
    TDomainObject* (*DomainObjOf)(TObject*) = nullptr;
};

namespace TProcCaller {

// Each answers an empty record with exactly one procedure and its argument set.
TCallProcInfo GetCallProcInfo(TProc AProc);
TCallProcInfo GetCallProcInfo(TIntParaProc AProc, qint32 AIntPara);
TCallProcInfo GetCallProcInfo(TObjParaProc AProc, TObject* AObjPara);
TCallProcInfo GetCallProcInfo(TVarParaProc AProc, const QVariant& AVarPara);
// Takes a TDomainObjParaProc (wrap a lambda in one).
template <class D>
TCallProcInfo GetCallProcInfo(std::function<void(D*)> AProc, std::type_identity_t<D>* AObjPara)
{
    static_assert(std::is_same_v<D, TDomainObject>, "the record-object shape takes a TDomainObjParaProc");
    TCallProcInfo info;
    info.ProcDomainObjPara = std::move(AProc);
    info.ObjPara = AObjPara;
    info.DomainObjOf = [](TObject* AObj) -> TDomainObject* { return static_cast<D*>(AObj); };
    return info;
}

// Runs the first procedure set, in field order, with its argument; nothing when none is set. Exceptions of the
// procedure pass to the caller.
void Call(const TCallProcInfo& ACallProcInfo);

}  // namespace TProcCaller
