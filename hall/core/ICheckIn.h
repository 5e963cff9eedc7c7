#pragma once
// The daily check-in state as the hall controller holds it. The state, its replies and its cache file
// belong to the check-in service (hall/services/CheckIn.h), which the start-up installs into the
// controller; the hall core only keeps it for the process and can reset it.

class ICheckIn {
public:
    virtual ~ICheckIn() = default;
    // Puts every field back to its initial value.
    virtual void CleanCheckInInfo() = 0;
};
