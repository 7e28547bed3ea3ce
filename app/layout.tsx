import "./fonts.css";
import "./globals.css";
import type * as React from "react";
import { SidebarProvider } from "@/components/ui/sidebar";
import { Toaster } from "@/components/ui/toaster";

/** Toast host and sidebar state around the page (the colour theme is set in index.html). */
export default function RootLayout({ children }: { children: React.ReactNode }) {
  return (
    <>
      <Toaster />
      <SidebarProvider>{children}</SidebarProvider>
    </>
  );
}
