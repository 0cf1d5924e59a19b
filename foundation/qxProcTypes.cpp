/*
 * Each overload moves its procedure into a fresh record, and Call finds the shape by testing which
 * procedure is set. The object is held as a bare pointer, so it must live until the call.
 */
#include "qxProcTypes.h"

namespace TProcCaller {

TCallProcInfo GetCallProcInfo(TProc AProc)
{
    TCallProcInfo info;
    info.ProcNoPara = std::move(AProc);
    return info;
}

TCallProcInfo GetCallProcInfo(TIntParaProc AProc, qint32 AIntPara)
{
    TCallProcInfo info;
    info.ProcIntPara = std::move(AProc);
    info.IntPara = AIntPara;
    return info;
}

TCallProcInfo GetCallProcInfo(TObjParaProc AProc, TObject* AObjPara)
{
    TCallProcInfo info;
    info.ProcObjPara = std::move(AProc);
    info.ObjPara = AObjPara;
    return info;
}

TCallProcInfo GetCallProcInfo(TVarParaProc AProc, const QVariant& AVarPara)
{
    TCallProcInfo info;
    info.ProcVarPara = std::move(AProc);
    info.VarPara = AVarPara;
    return info;
}

void Call(const TCallProcInfo& ACallProcInfo)
{
    // An empty std::function tests false, so a record made from one runs nothing. A null object
    // still reaches the object procedure; the record-object procedure gets null when the object or
    // its conversion is missing.
    if (ACallProcInfo.ProcNoPara)
        ACallProcInfo.ProcNoPara();
    else if (ACallProcInfo.ProcIntPara)
        ACallProcInfo.ProcIntPara(ACallProcInfo.IntPara);
    else if (ACallProcInfo.ProcObjPara)
        ACallProcInfo.ProcObjPara(ACallProcInfo.ObjPara);
    else if (ACallProcInfo.ProcDomainObjPara)
        ACallProcInfo.ProcDomainObjPara(ACallProcInfo.ObjPara && ACallProcInfo.DomainObjOf
                                            ? ACallProcInfo.DomainObjOf(ACallProcInfo.ObjPara)
                                            : nullptr);
    else if (ACallProcInfo.ProcVarPara)
        ACallProcInfo.ProcVarPara(ACallProcInfo.VarPara);
}

}  // namespace TProcCaller
